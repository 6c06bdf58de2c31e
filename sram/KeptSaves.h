#pragma once

#include "sram/SaveLayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace talvik::sram {

// A save taken off the cartridge before a flash, and the file that keeps it (none for an area
// that holds nothing, which is moved but not kept).
struct KeptSave {
    GameSave game;  // whose it is and where it was
    QByteArray bytes;
    QString file;
};

// An area whose bytes are all the same value has never been written by its game.
bool isBlankSave(const QByteArray& bytes);

// Where a kept save goes in `dir`: the game's title and the date and time, as the SRAM tab
// names the saves it replaces ("POG-8_20261221-003449.sav"), with "-2" and so on when taken.
QString keptSavePath(const QString& dir, const QString& title);

// The saves a flash took off the cartridge and has not written back yet, listed in a file of
// the backup folder, so that the next flash, also in a later run, writes them into their games.
class UnfinishedSaves final {
public:
    explicit UnfinishedSaves(QString dir) : m_dir(std::move(dir)) {}

    QString listPath() const;
    bool exists() const;
    // The listed saves whose files are still there and of their area's size; each one missing
    // or damaged is named in `problems`.
    std::vector<KeptSave> read(QStringList* problems) const;
    // Lists the saves that have a file.
    bool write(const std::vector<KeptSave>& saves, QString* error) const;
    void remove() const;

private:
    QString m_dir;
};

}  // namespace talvik::sram
