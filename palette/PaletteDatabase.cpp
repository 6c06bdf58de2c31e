/*
 * Reads palette records from text files and finds them by CRC and CC. A "CRC:" line starts a
 * record titled by the line before it, and the lines after it fill in the palettes. The records
 * sit in one vector whose order decides which match wins. Two hash tables hold positions in that
 * vector and are rebuilt by the first find() after a change. A pointer from find() must not be
 * kept across a load or clear().
 */
#include "palette/PaletteDatabase.h"

#include "app/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace talvik::palette {

namespace {

// The file's lines in the system's 8-bit character set; comment lines read as empty lines.
QStringList readLines(const QByteArray& data) {
    QStringList lines;
    const QList<QByteArray> raw = data.split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        QByteArray line = raw[i];
        if (i == raw.size() - 1 && line.isEmpty()) break;  // the final line end
        if (line.endsWith('\r')) line.chop(1);
        // Clearing the line instead of dropping it keeps its place: a comment directly above a
        // "CRC:" line leaves that record with an empty title.
        if (line.startsWith(':') || line.startsWith(';')) line.clear();
        lines.append(QString::fromLocal8Bit(line));
    }
    return lines;
}

bool startsWithNoCase(const QString& line, const char* prefix) {
    return line.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The palette text starts at the line's first "#"; a line without one changes nothing.
void takePalette(const QString& line, int length, QString& palette) {
    const int hash = line.indexOf(QLatin1Char('#'));
    if (hash >= 0) palette = line.mid(hash, length);
}

PaletteRecord startRecord(const QString& crcLine, const QString& title) {
    PaletteRecord record;
    record.title = title;
    // Read as "CRC:0x1234" with an optional "/0xAB"; without "0x" the positions count from the
    // line's start, which gives a text no row can match.
    const int p = crcLine.indexOf(QLatin1String("0x")) + 1;  // 1-based, 0 when absent
    // In "CRC:0x1234/0xAB" the "0x" is at index 4, so p is 5; the CRC is then read from index 6
    // and the CC from index 13.
    record.crc = crcLine.mid(p + 1, 4).toUpper();
    if (crcLine.contains(QLatin1Char('/'))) record.cc = crcLine.mid(p + 8, 2);
    return record;
}

}  // namespace

void PaletteDatabase::clear() {
    m_records.clear();
    m_indexValid = false;
}

bool PaletteDatabase::loadFile(const QString& path, bool inFront) {
    if (!QFileInfo(path).isFile()) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // What could be read before an error stays in the database, even though the result is then
    // false.
    loadData(file.readAll(), inFront);
    return file.error() == QFileDevice::NoError;
}

void PaletteDatabase::loadData(const QByteArray& data, bool inFront) {
    const QStringList lines = readLines(data);
    // Positions in the tables go stale once records are added or moved, so each change of
    // m_records has to reset this flag.
    m_indexValid = false;

    QString previous;
    int i = 0;
    while (i < lines.size()) {
        const QString& line = lines[i++];
        if (!startsWithNoCase(line, "CRC:")) {
            previous = line;
            continue;
        }
        PaletteRecord record = startRecord(line, previous);
        QString ending;
        while (i < lines.size()) {
            const QString& body = lines[i++];
            // Only a line starting with "-" or the end of the data closes a record. Other lines
            // that are no palette line, a further "CRC:" included, are passed over.
            if (body.startsWith(QLatin1Char('-'))) {
                ending = body;
                break;
            }
            // The lengths fit colours of seven characters with single blanks between them: 4 * 7 +
            // 3 = 31 and 3 * 7 + 2 = 23.
            if (startsWithNoCase(body, "BGPALETTE:"))
                takePalette(body, 31, record.bgPalette);
            else if (startsWithNoCase(body, "OBJPALETTE:"))
                takePalette(body, 23, record.objPalette);
            else if (startsWithNoCase(body, "WINPALETTE:"))
                takePalette(body, 31, record.winPalette);
        }
        // Inserting in front reverses the file's order: records A and B end up as B, A, so of two
        // equal entries the later one wins.
        if (inFront)
            m_records.insert(m_records.begin(), std::move(record));
        else
            m_records.push_back(std::move(record));
        // The closing line counts as the line before, so it becomes the title when a "CRC:" line
        // follows at once.
        previous = ending;
    }
}

void PaletteDatabase::rebuildIndex() const {
    m_firstByCrc.clear();
    m_firstByKey.clear();
    for (int i = 0; i < static_cast<int>(m_records.size()); ++i) {
        const PaletteRecord& r = m_records[static_cast<std::size_t>(i)];
        const QString crc = r.crc.toUpper();
        // insert() would replace an earlier position, so the test is what keeps the first match.
        if (!m_firstByCrc.contains(crc)) m_firstByCrc.insert(crc, i);
        const QString key = (r.crc + r.cc).toUpper();
        if (!m_firstByKey.contains(key)) m_firstByKey.insert(key, i);
    }
    m_indexValid = true;
}

const PaletteRecord* PaletteDatabase::find(const QString& crc, const QString& cc) const {
    if (!m_indexValid) rebuildIndex();
    const auto first = m_firstByCrc.constFind(crc.toUpper());
    if (first == m_firstByCrc.constEnd()) return nullptr;
    const PaletteRecord& byCrc = m_records[static_cast<std::size_t>(*first)];
    // The first record with this CRC decides: if it names no CC, it is returned for whatever CC
    // was asked, even when a later record matches both.
    if (byCrc.cc.isEmpty()) return &byCrc;
    const auto byKey = m_firstByKey.constFind((crc + cc).toUpper());
    return byKey == m_firstByKey.constEnd() ? nullptr
                                            : &m_records[static_cast<std::size_t>(*byKey)];
}

void ReloadPaletteDatabase(PaletteDatabase& database, const ProgramPaths& paths) {
    // Without clear() a reload would add the records a second time. The user's records go in front
    // so that find() meets them before the program's.
    database.clear();
    database.loadFile(paths.findDataFile(QString::fromLatin1(kProgramPaletteFile)), false);
    database.loadFile(paths.findDataFile(QString::fromLatin1(kUserPaletteFile)), true);
}

}  // namespace talvik::palette
