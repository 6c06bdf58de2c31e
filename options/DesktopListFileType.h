#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talvik::options {

inline constexpr const char* kListFileMimeType = "application/x-talvik-multirom-list";

// The list-file type on freedesktop systems, below a data folder laid out like
// ~/.local/share: a shared-mime-info package for "*.tmr", a desktop entry that opens such files
// with the program, and the program's icon. Nothing else there is touched.
class DesktopListFileType final {
public:
    explicit DesktopListFileType(QString dataHome);

    // Writes the three files where they differ and then refreshes the desktop's caches. False
    // when a file could not be written or the executable's path cannot go into a desktop entry.
    bool install(const QString& executable) const;
    // Removes the three files and refreshes the caches, so the type is gone from the desktop.
    void remove() const;
    // Removes the MIME package and the desktop entry but keeps the icon, which an installation
    // into this same data folder shares.
    void removeShadowingFiles() const;

    QString mimePackagePath() const;
    QString desktopEntryPath() const;
    QString iconPath() const;

    static QByteArray mimePackage();
    // Nothing (empty) when the path holds a character a desktop entry cannot carry.
    static QByteArray desktopEntry(const QString& executable);
    // One argument of an Exec line, quoted and escaped so that any path arrives whole.
    static QString execArgument(const QString& argument);

private:
    void removeFiles(const QStringList& paths) const;
    void refreshCaches() const;

    QString m_dataHome;
};

}  // namespace talvik::options
