#pragma once

#include "sram/CartIdentity.h"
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

// How the list of an unfinished flash names a cartridge it may be on: a digest of its identity.
QString cartFingerprint(const CartIdentity& identity);

// What the list of an unfinished flash holds.
struct UnfinishedFlash {
    std::vector<KeptSave> saves;
    // What the cartridge the saves were taken from may show now: the layout it had, and the image
    // of every flash that began to write over it. A list of an older version names none.
    QStringList cartridges;
};

// The saves a flash took off the cartridge and has not written back yet, listed in a file of
// the backup folder, so that the next flash, also in a later run, writes them into their games.
// Each cartridge whose flash did not finish has a list of its own: "unfinished-flash.txt", then
// "unfinished-flash-2.txt" and so on.
class UnfinishedSaves final {
public:
    // List `number` of `dir`.
    explicit UnfinishedSaves(const QString& dir, int number = 1);

    // The lists waiting in `dir`, first one first.
    static std::vector<UnfinishedSaves> waitingIn(const QString& dir);
    // A list of `dir` that does not exist yet.
    static UnfinishedSaves unusedIn(const QString& dir);

    QString listPath() const { return m_path; }
    bool exists() const;
    // The listed saves whose files are still there and of their area's size; each one missing
    // or damaged is named in `problems`.
    UnfinishedFlash read(QStringList* problems) const;
    // Lists the saves that have a file, and the cartridges they may be on.
    bool write(const std::vector<KeptSave>& saves, const QStringList& cartridges,
               QString* error) const;
    // Names the cartridges anew, the saves' lines left as they are.
    bool nameCartridges(const QStringList& cartridges, QString* error) const;
    void remove() const;

private:
    QString m_dir;
    QString m_path;
};

}  // namespace talvik::sram
