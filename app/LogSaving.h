#pragma once

#include <QString>

namespace talvik {

class Log;
class FileDialogPort;
class MessageBoxPort;

// The "Save Log" command: asks for a file starting in `logDir`, writes every line of the log and,
// once the file is written, makes its folder the next start folder. A failed write is reported
// and leaves `logDir` as it was. Returns true when a file was written.
bool saveLogAs(const Log& log, FileDialogPort& dialogs, MessageBoxPort& messages, QString& logDir);

}  // namespace talvik
