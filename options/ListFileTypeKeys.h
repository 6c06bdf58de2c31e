#pragma once

#include <QString>

class QSettings;

namespace talvik::options {

inline constexpr const char* kListFileExtension = ".tmr";
inline constexpr const char* kListFileTypeKey = "tmr_auto_file";
inline constexpr const char* kListFileTypeDescription = "TALVIK MultiROM-list";

// The open command of the list-file type on Windows. The file's path is quoted so that a list
// in a folder with blanks arrives as one argument.
QString windowsOpenCommand(const QString& executable);

// The list-file type's keys below `classes` (the user's Software\Classes on Windows), each key's
// unnamed value set: ".tmr", "tmr_auto_file" with its description, DefaultIcon (when
// `iconPath` is set) and shell\open\command. False, with nothing written, without an
// executable, or when the keys could not be stored.
bool writeListFileTypeKeys(QSettings& classes, const QString& executable, const QString& iconPath);

// Takes away what writeListFileTypeKeys wrote: the program's own "tmr_auto_file" key, and the
// ".tmr" key's value when it still names that key (the ".tmr" key goes when nothing else is
// left in it, so another program's entries there survive).
void removeListFileTypeKeys(QSettings& classes);

}  // namespace talvik::options
