/*
 * Builds and edits the seven parallel lists behind a grid's rows. Construction and reset both
 * leave one empty entry for the header, so a row's number is its list index, and entry and
 * setEntry convert between one index across the lists and a single RowListEntry.
 */
#include "library/RowLists.h"

namespace talvik::library {

const QString& defaultBgPalette() {
    // Built on the first call and kept; copies share its data until one is modified.
    static const QString palette = QString::fromLatin1(kDefaultBgPalette);
    return palette;
}

const QString& defaultObjPalette() {
    static const QString palette = QString::fromLatin1(kDefaultObjPalette);
    return palette;
}

const QString& defaultWinPalette() {
    static const QString palette = QString::fromLatin1(kDefaultWinPalette);
    return palette;
}

TRowLists::TRowLists() {
    // Gives a new object its header entry, so the first row can go in at index 1.
    ResetRowLists(*this);
}

RowListEntry TRowLists::entry(int index) const {
    // Filled by position, and all members are QString, so a changed field order in RowListEntry
    // would still compile but mix up the values.
    return RowListEntry{BgPalette.at(index),  ObjPalette.at(index), WinPalette.at(index),
                        InMultiRom.at(index), SizeBytes.at(index),  SramKbit.at(index),
                        SizeSettled.at(index)};
}

void TRowLists::setEntry(int index, const RowListEntry& e) {
    BgPalette[index] = e.bgPalette;
    ObjPalette[index] = e.objPalette;
    WinPalette[index] = e.winPalette;
    InMultiRom[index] = e.inMultiRom;
    SizeBytes[index] = e.sizeBytes;
    SramKbit[index] = e.sramKbit;
    SizeSettled[index] = e.sizeSettled;
}

void AppendRowLists(TRowLists& lists, const RowListEntry& e) {
    lists.BgPalette.append(e.bgPalette);
    lists.ObjPalette.append(e.objPalette);
    lists.WinPalette.append(e.winPalette);
    lists.InMultiRom.append(e.inMultiRom);
    lists.SizeBytes.append(e.sizeBytes);
    lists.SramKbit.append(e.sramKbit);
    lists.SizeSettled.append(e.sizeSettled);
}

void ResetRowLists(TRowLists& lists) {
    for (QStringList* list :
         {&lists.BgPalette, &lists.ObjPalette, &lists.WinPalette, &lists.InMultiRom,
          &lists.SizeBytes, &lists.SramKbit, &lists.SizeSettled}) {
        list->clear();
        // An empty string for each list, not a default RowListEntry, which would give the header
        // the default palettes.
        list->append(QString());
    }
}

}  // namespace talvik::library
