#pragma once

#include <QString>
#include <QStringList>

namespace talvik::library {

// Palettes of a ROM that has no palette database record.
inline constexpr const char* kDefaultBgPalette = "#313131 #003100 #000031 #000000";
inline constexpr const char* kDefaultObjPalette = "#311515 #003131 #000000";
inline constexpr const char* kDefaultWinPalette = "#313131 #003100 #000031 #000000";

// The default palettes as shared strings, so that every new row does not allocate its own copy.
const QString& defaultBgPalette();
const QString& defaultObjPalette();
const QString& defaultWinPalette();

// One row's entry of the seven hidden lists.
struct RowListEntry {
    QString bgPalette = defaultBgPalette();
    QString objPalette = defaultObjPalette();
    QString winPalette = defaultWinPalette();
    QString inMultiRom;   // "1" or empty
    QString sizeBytes;    // decimal
    QString sramKbit;     // decimal
    QString sizeSettled;  // "1" or empty

    bool operator==(const RowListEntry&) const = default;
};

// The hidden per-row data of a ROM grid: seven lists, one entry per grid row, entry 0 standing
// for the header row. Only RomTable changes them, so they stay parallel to the rows.
struct TRowLists {
    QStringList BgPalette;
    QStringList ObjPalette;
    QStringList WinPalette;
    QStringList InMultiRom;
    QStringList SizeBytes;
    QStringList SramKbit;
    QStringList SizeSettled;

    TRowLists();

    int size() const { return BgPalette.size(); }
    RowListEntry entry(int index) const;
    void setEntry(int index, const RowListEntry& entry);
};

void AppendRowLists(TRowLists& lists, const RowListEntry& entry);
// Empties all seven lists and puts back the header row's empty entry.
void ResetRowLists(TRowLists& lists);

}  // namespace talvik::library
