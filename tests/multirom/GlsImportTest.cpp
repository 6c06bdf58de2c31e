/*
 * Imports Gangaboy list files into a MultiROM list and checks which games arrive and what happens
 * to the ones already there. The list files and ROMs are written into the temporary folder for
 * each case. A readable list replaces the current one, while a bad first line or a missing file
 * leaves it as it was and adds a line to the log.
 */
#include "ComposerFixture.h"

#include "multirom/GlsImport.h"
#include "palette/PaletteDatabase.h"

namespace talvik::multirom::test {
namespace {

using library::Column;
using talvik::test::writeFile;

class GangaboyImport : public ComposerFixture {
protected:
    // Writes the count line, then five lines for each game, the ROM's path being the fifth.
    // `count` is free text and need not match the number of paths. Each call overwrites the same
    // old.gls.
    QString glsWith(const QStringList& romPaths, const QString& count) {
        QString text = count + QStringLiteral("\r\n");
        for (const QString& path : romPaths)
            text += QStringLiteral("title\r\nx\r\ny\r\nz\r\n") + path + QStringLiteral("\r\n");
        const QString path = dir.filePath(QStringLiteral("old.gls"));
        writeFile(path, text.toUtf8());
        return path;
    }
};

TEST_F(GangaboyImport, AddsTheNamedRomsStrippedWithDatabaseTitles) {
    // Written without a marked end, so stripping cuts its four units to one. That is the 32768
    // bytes checked below.
    const QString first = writeRom(QStringLiteral("first.gb"), Game("FIRST", 4), false);
    const QString second = writeRom(QStringLiteral("second.gb"), Game("SECOND", 2, 0, 2));
    const QString notRom = dir.filePath(QStringLiteral("notes.txt"));
    writeFile(notRom, QByteArray(40000, 'n'));
    const QByteArray secondHeader = talvik::test::readFile(second).mid(0x14D, 3);
    // Of the three bytes from 0x14D the first, the header checksum, is dropped. The ROM checksum
    // at 0x14E and 0x14F is the key that the database entry is found by.
    const QString crc = QString::fromLatin1(secondHeader.mid(1, 2).toHex().toUpper());
    writeFile(dir.filePath(QStringLiteral("db.ini")),
              (QStringLiteral("Second, as the database calls it\r\nCRC:0x") + crc +
               QStringLiteral("\r\nBGPALETTE:#310000 #003100 #000031 #000000\r\n-\r\n"))
                  .toUtf8());
    palette::PaletteDatabase database;
    ASSERT_TRUE(database.loadFile(dir.filePath(QStringLiteral("db.ini")), false));
    list.setPaletteDatabase(&database);
    addFiveLibraryGames();
    list.AddFromLibrary(1, true);  // replaced by the import

    const QString gls =
        glsWith({first, notRom, dir.filePath(QStringLiteral("gone.gb")), second, first},
                QStringLiteral("5"));
    EXPECT_EQ(ImportGlsList(gls, list), GlsImport::Imported);

    ASSERT_EQ(entries.count(), 2);
    EXPECT_EQ(entries.cell(1, Column::File), first);
    EXPECT_EQ(entries.lists().SizeBytes[1], QStringLiteral("32768"));  // stripped
    EXPECT_EQ(entries.cell(2, Column::Title), QStringLiteral("Second, as the database calls it"));
    EXPECT_EQ(entries.lists().BgPalette[2], QStringLiteral("#310000 #003100 #000031 #000000"));
    // GAME1 was dropped from the list by the import, so its library row must lose its mark too.
    EXPECT_EQ(libraryRows.lists().InMultiRom[1], QString());
    EXPECT_TRUE(
        log.lines().last().endsWith(QStringLiteral("Gangaboy MultiROM-List old.gls loaded.")));
}

TEST_F(GangaboyImport, AFirstLineThatIsNoNumberLeavesTheListAlone) {
    addFiveLibraryGames();
    list.AddFromLibrary(2, true);
    const QString rom = writeRom(QStringLiteral("r.gb"), Game("R", 1, 0, 9));
    // "2 roms" begins with a digit and still isn't a number, and an empty first line isn't one
    // either. The list is checked after each try, so it must not be cleared before the count is
    // read.
    for (const QString& count : {QStringLiteral("two"), QStringLiteral("2 roms"), QString()}) {
        EXPECT_EQ(ImportGlsList(glsWith({rom}, count), list), GlsImport::NotAList);
        EXPECT_EQ(titles(), QStringList{"GAME2"});
        EXPECT_TRUE(log.lines().last().endsWith(
            QStringLiteral("IO-Error 106 occured while trying to load Gangaboy-MultiROM-list "
                           "\"old.gls\"")));
    }
    EXPECT_EQ(ImportGlsList(dir.filePath(QStringLiteral("none.gls")), list), GlsImport::Unreadable);
    EXPECT_TRUE(log.lines().last().contains(QStringLiteral("IO-Error 2 ")));
    EXPECT_EQ(titles(), QStringList{"GAME2"});
}

TEST_F(GangaboyImport, ACountOfZeroStillReadsTheFirstEntry) {
    const QString rom = writeRom(QStringLiteral("r.gb"), Game("ONLY", 1, 0, 9));
    const QString other = writeRom(QStringLiteral("o.gb"), Game("OTHER", 1, 0, 8));
    // The space before the 0 does no harm. At least one entry is read whatever the count, and the
    // second game stays out.
    ImportGlsList(glsWith({rom, other}, QStringLiteral(" 0")), list);
    EXPECT_EQ(titles(), QStringList{"ONLY"});
}

}  // namespace
}  // namespace talvik::multirom::test
