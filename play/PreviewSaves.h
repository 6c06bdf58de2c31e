#pragma once

#include <QByteArray>
#include <QString>

namespace talvik::play {

// The preview keeps the cartridge's SRAM between runs, one file per list (or per ROM played on
// its own) in the folder "preview" of the program folder.
class PreviewSaves final {
public:
    // `programDir` with its trailing separator.
    explicit PreviewSaves(const QString& programDir);

    // A list saved as or loaded from `tmrPath`; an empty path stands for the list not yet in a
    // file.
    static QString listIdentity(const QString& tmrPath);
    static QString romIdentity(const QString& romPath);

    QString folder() const { return m_folder; }
    QString pathFor(const QString& identity) const;
    // Empty when nothing was kept.
    QByteArray load(const QString& identity) const;
    bool store(const QString& identity, const QByteArray& sram, QString* error) const;

private:
    QString m_folder;
};

}  // namespace talvik::play
