/*
 * Registers the list-file type by writing a MIME package, an icon and a desktop entry below one
 * data folder, and unregisters it by deleting them. Both ways end in refreshCaches, which runs the
 * desktop's own update tools, but only when there is a reason to. The three path methods are the
 * single source of the file locations, so installing and removing address the same files.
 */
#include "options/DesktopListFileType.h"

#include "app/AtomicFile.h"
#include "options/ListFileTypeKeys.h"
#include "options/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace talvik::options {

namespace {

const QString kIconName = QStringLiteral("talvik");

// Leaves an up-to-date file alone, so an unchanged registration costs no cache rebuild.
bool writeIfDifferent(const QString& path, const QByteArray& data, bool& changed) {
    // Returns true for a file that already matches and leaves `changed` alone. `changed` is set
    // before the write is tried, so a failed write still leads to a cache refresh.
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == data) return true;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    changed = true;
    return writeFileAtomically(path, data, nullptr);
}

// A missing tool or folder is passed over silently, so registration does not depend on the tools
// being installed. The wait blocks the caller for at most ten seconds.
void runTool(const QString& name, const QString& folder) {
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty() || !QFileInfo(folder).isDir()) return;
    QProcess process;
    process.start(tool, {folder});
    if (process.waitForStarted()) process.waitForFinished(10000);
}

}  // namespace

DesktopListFileType::DesktopListFileType(QString dataHome)
    : m_dataHome(QDir::cleanPath(std::move(dataHome))) {}

QString DesktopListFileType::mimePackagePath() const {
    return m_dataHome + QStringLiteral("/mime/packages/talvik-multirom-list.xml");
}

QString DesktopListFileType::desktopEntryPath() const {
    return m_dataHome + QStringLiteral("/applications/talvik-multirom-list.desktop");
}

QString DesktopListFileType::iconPath() const {
    return m_dataHome + QStringLiteral("/icons/hicolor/scalable/apps/") + kIconName +
           QStringLiteral(".svg");
}

QByteArray DesktopListFileType::mimePackage() {
    // The multi-argument arg() fills all places in one pass, so a percent sign in an inserted text
    // is not taken for another place.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>%2</comment>\n"
               "    <icon name=\"%3\"/>\n"
               "    <glob pattern=\"*.tmr\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QLatin1String(kListFileMimeType), QLatin1String(kListFileTypeDescription), kIconName)
        .toUtf8();
}

QString DesktopListFileType::execArgument(const QString& argument) {
    // Two levels: the Exec rules escape " ` $ \ inside the quotes, and then the desktop file's
    // string rules double every backslash. Percent signs would otherwise be field codes.
    QString out = QStringLiteral("\"");
    // In the file a dollar sign becomes \\$, which the string rules reduce to \$ and the Exec
    // rules to $. One backslash becomes four, then two, then one. A percent sign is doubled, so
    // "50%f" arrives as typed and not as a field code.
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            out += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('%'))
            out += QStringLiteral("%%");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QByteArray DesktopListFileType::desktopEntry(const QString& executable) {
    // Control characters are refused because a line feed, for example, would end the Exec line and
    // start a new one. Spaces are fine, since execArgument quotes the path.
    for (const QChar c : executable)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return {};
    if (executable.isEmpty()) return {};
    // The %f after %2 is no place for arg(), which looks for digits. It stays in the text as the
    // field code that the desktop replaces with the opened file.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=TALVIK\n"
               "Comment=%1\n"
               "Exec=%2 %f\n"
               "Icon=%3\n"
               "MimeType=%4;\n"
               "NoDisplay=true\n"
               "Terminal=false\n")
        .arg(QLatin1String(kListFileTypeDescription), execArgument(executable), kIconName,
             QLatin1String(kListFileMimeType))
        .toUtf8();
}

bool DesktopListFileType::install(const QString& executable) const {
    // Built first, so an unusable path is refused before any file is written.
    const QByteArray entry = desktopEntry(executable);
    if (entry.isEmpty()) return false;
    bool changed = false;
    // The first failure stops the chain, so the desktop entry is written only once the MIME
    // package and icon are in place.
    const bool written = writeIfDifferent(mimePackagePath(), mimePackage(), changed) &&
                         writeIfDifferent(iconPath(), programIconSvg(), changed) &&
                         writeIfDifferent(desktopEntryPath(), entry, changed);
    // Checked even when nothing changed, so a start after an earlier refresh that left no cache
    // tries again.
    const bool cacheMissing = !QFileInfo::exists(m_dataHome + QStringLiteral("/mime/mime.cache"));
    if (changed || cacheMissing) refreshCaches();
    return written;
}

void DesktopListFileType::remove() const {
    removeFiles({mimePackagePath(), desktopEntryPath(), iconPath()});
}

void DesktopListFileType::removeShadowingFiles() const {
    removeFiles({mimePackagePath(), desktopEntryPath()});
}

void DesktopListFileType::removeFiles(const QStringList& paths) const {
    bool removed = false;
    // The remove call stands left of ||, so it runs for every path even after one has succeeded.
    for (const QString& path : paths) removed = QFile::remove(path) || removed;
    if (removed) refreshCaches();
}

void DesktopListFileType::refreshCaches() const {
    runTool(QStringLiteral("update-mime-database"), m_dataHome + QStringLiteral("/mime"));
    runTool(QStringLiteral("update-desktop-database"),
            m_dataHome + QStringLiteral("/applications"));
}

}  // namespace talvik::options
