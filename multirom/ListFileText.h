#pragma once

#include "app/PlainFileRead.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talvik::multirom {

// List files are plain text in the system's 8-bit code page on Windows and UTF-8 elsewhere.
QByteArray EncodeListText(const QString& text);
QString DecodeListText(const QByteArray& bytes);

// Lines of a text file; CR LF, LF and a lone CR all end a line, and a last line without an end
// still counts.
QStringList SplitLines(const QString& text);

// The unsigned 16-bit number at the start of a line: leading blanks skipped, digits up to the
// first other character, 0 without digits, held at 65535 when larger. `hadDigits` tells whether
// there was a number at all.
int LeadingCount(const QString& line, bool* hadDigits = nullptr);

// The run time's I/O error code the log lines show for a file read as a list: 2 for a missing
// file, 5 for one that cannot be opened as a file, 100 for one that cannot be read or is too
// large to be a list (101, a write error, is the writers').
int IoErrorCode(const PlainFileRead& read);

// Far more than 4096 entries of long paths take; a larger file is refused, never read whole.
inline constexpr qint64 kMaxListFileBytes = qint64{8} << 20;

// The code logged when a count line holds no number.
inline constexpr int kInvalidNumberCode = 106;

}  // namespace talvik::multirom
