/*
 * Writes and removes the keys that tie the list-file extension to the program, in whatever
 * QSettings the caller hands in. The extension's unnamed value names the type key, which holds
 * description, icon and open command. Removal checks that same link to tell whether the extension
 * still belongs to the program.
 */
#include "options/ListFileTypeKeys.h"

#include <QDir>
#include <QSettings>

namespace talvik::options {

namespace {

// QSettings addresses a registry key's unnamed value by this name.
const QString kDefaultValue = QStringLiteral("Default");

QString defaultValueOf(const QString& key) {
    return key + QLatin1Char('/') + kDefaultValue;
}

}  // namespace

QString windowsOpenCommand(const QString& executable) {
    // On Windows C:/T/talvik.exe gives "C:\T\talvik.exe" "%1".
    return QLatin1Char('"') + QDir::toNativeSeparators(executable) + QStringLiteral("\" \"%1\"");
}

bool writeListFileTypeKeys(QSettings& classes, const QString& executable, const QString& iconPath) {
    if (executable.isEmpty()) return false;
    const QString typeKey = QLatin1String(kListFileTypeKey);
    classes.setValue(defaultValueOf(QLatin1String(kListFileExtension)), typeKey);
    classes.setValue(defaultValueOf(typeKey), QLatin1String(kListFileTypeDescription));
    if (!iconPath.isEmpty())
        classes.setValue(defaultValueOf(typeKey + QStringLiteral("/DefaultIcon")),
                         QDir::toNativeSeparators(iconPath));
    classes.setValue(defaultValueOf(typeKey + QStringLiteral("/shell/open/command")),
                     windowsOpenCommand(executable));
    // QSettings may hold writes back, so sync() has to come before status() for a failed store to
    // show in the result.
    classes.sync();
    return classes.status() == QSettings::NoError;
}

void removeListFileTypeKeys(QSettings& classes) {
    const QString extension = QLatin1String(kListFileExtension);
    classes.remove(QLatin1String(kListFileTypeKey));
    if (classes.value(defaultValueOf(extension)).toString() == QLatin1String(kListFileTypeKey))
        classes.remove(defaultValueOf(extension));
    // childKeys() and childGroups() look at the current group only. The group must be left before
    // the removal below, or the extension would be looked up beneath itself.
    classes.beginGroup(extension);
    const bool empty = classes.childKeys().isEmpty() && classes.childGroups().isEmpty();
    classes.endGroup();
    if (empty) classes.remove(extension);
    classes.sync();
}

}  // namespace talvik::options
