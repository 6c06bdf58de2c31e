#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace talvik {
class ProgramPaths;
}

namespace talvik::palette {

// Palettes a database record gets for a line it lacks; they differ from a ROM's defaults
// without any record in the sprite and window palettes.
inline constexpr const char* kRecordDefaultBg = "#313131 #003100 #000031 #000000";
inline constexpr const char* kRecordDefaultObj = "#311515 #310000 #000000";
inline constexpr const char* kRecordDefaultWin = "#313131 #310000 #160000 #000000";

inline constexpr const char* kProgramPaletteFile = "TALVIK.INI";
inline constexpr const char* kUserPaletteFile = "USER.INI";

struct PaletteRecord {
    QString title;
    QString crc;  // four hexadecimal digits, upper case
    QString cc;   // two characters or empty
    QString bgPalette = QString::fromLatin1(kRecordDefaultBg);
    QString objPalette = QString::fromLatin1(kRecordDefaultObj);
    QString winPalette = QString::fromLatin1(kRecordDefaultWin);
};

// Known games with a title and three palettes. Order matters: lookups take the first match.
class PaletteDatabase {
public:
    const std::vector<PaletteRecord>& records() const { return m_records; }
    bool isEmpty() const { return m_records.empty(); }

    void clear();
    // Reads the records of one file, appended in file order or, `inFront`, each put before all
    // others as it is read. A missing file adds nothing; false when it exists but cannot be read.
    bool loadFile(const QString& path, bool inFront);
    // The same for a file's contents already in memory.
    void loadData(const QByteArray& data, bool inFront);
    // The record for a ROM: the first one with its CRC, unless that one names a CC, in which
    // case the first whose CRC and CC both match. Letter case does not matter. Null when none.
    const PaletteRecord* find(const QString& crc, const QString& cc) const;

private:
    void rebuildIndex() const;

    std::vector<PaletteRecord> m_records;
    mutable QHash<QString, int> m_firstByCrc;
    mutable QHash<QString, int> m_firstByKey;
    mutable bool m_indexValid = false;
};

// ClearPaletteDatabase, then "TALVIK.INI" appended and "USER.INI" in front, both looked up as data
// files of the program.
void ReloadPaletteDatabase(PaletteDatabase& database, const ProgramPaths& paths);

}  // namespace talvik::palette
