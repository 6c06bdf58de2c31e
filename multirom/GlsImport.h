#pragma once

#include <QString>

namespace talvik::multirom {

class MultiRomList;

inline constexpr int kGlsBlockLines = 5;

enum class GlsImport {
    Imported = 0,
    Unreadable = 1,  // nothing imported, the list as it was
    NotAList = 2,    // first line not a number: nothing imported, the list as it was
};

// Replaces the list with the ROMs a Gangaboy list names (the fifth line of each five-line
// entry), each analysed afresh from its file and stripped, then given the palette database's
// titles and palettes.
GlsImport ImportGlsList(const QString& path, MultiRomList& list);

}  // namespace talvik::multirom
