/*
 * Builds MultiROM images from small made-up games and checks the bytes, the log lines and the
 * refusals that come out. Games go from the library into the list; a build turns the list into a
 * menu block of 32768 bytes followed by the games in units of 32768 bytes, and the tests read back
 * the entry table the builder writes into the menu block. The helper build() runs the in-memory
 * and the file builder on one list and compares them. Tests that need another bank count, a
 * failing disk or the save command call those functions directly. List rows count from 1, table
 * entries from 0.
 */
#include "ComposerFixture.h"

#include "app/AtomicFile.h"
#include "library/LibraryRows.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "multirom/palette/ColourWord.h"
#include "multirom/palette/MenuContrast.h"

#include <unistd.h>
#include <QFile>

namespace talvik::multirom::test {
namespace {

using library::Column;
using talvik::test::readFile;

// The menu ROM is filled with MenuPattern bytes, so a test can tell which bytes of the menu block
// the builder left alone. No image exists at imagePath at first; a test about an older image has
// to put one there.
class ImageBuilding : public ComposerFixture {
protected:
    void SetUp() override { menuPath = writeMenu(); }

    // Builds the image into the file and into memory: both forms must give the same outcome,
    // the same log lines and the same bytes.
    BuildOutcome build(const MenuSettings& menu = {}) {
        // The memory build logs apart, so log gets the file build's lines only and a test can
        // count a warning there without finding it twice.
        Log memoryLog{ticks, pump};
        // The buffer starts filled because an empty one would pass the check for a refused build
        // even if the builder never cleared it.
        QByteArray inMemory("image of an earlier build");
        const BuildOutcome memory =
            BuildMultiRomImageInMemory({entries, menu, menuPath, patches, memoryLog}, inMemory);
        // log keeps growing when a test builds several times; only the lines past this count
        // belong to the file build below.
        const int linesBefore = log.lines().size();
        const BuildOutcome file =
            BuildMultiRomImage({entries, menu, menuPath, patches, log}, imagePath);
        EXPECT_EQ(memory.result, file.result);
        EXPECT_EQ(memory.message, file.message);
        EXPECT_EQ(memoryLog.lines(), log.lines().mid(linesBefore));
        // On a refusal the file itself is not looked at, since an older image may rightly still be
        // there. Tests that care compare it themselves.
        if (file.written())
            EXPECT_EQ(inMemory, readFile(imagePath));
        else
            EXPECT_TRUE(inMemory.isEmpty()) << "a refused build leaves no image";
        return file;
    }
    // Returns the library row, which is not always the list row: clearing the list leaves the
    // library as it is, so the two drift apart. Games in one list need different titles or seeds,
    // as the list refuses a second game with the same key; the expectation below catches that.
    int addGame(const char* title, int units, quint8 ramSize = 0, quint8 seed = 1) {
        const int row = addLibraryRom(QString::fromLatin1(title) + QStringLiteral(".gb"),
                                      Game(title, units, ramSize, seed));
        EXPECT_TRUE(list.AddFromLibrary(row, true));
        return row;
    }
    // The index counts from 0, so list row 1 is entry 0. The cast matters for values such as 0x80,
    // which a signed char would turn negative.
    quint8 entryByte(const QByteArray& image, int index, int offset) const {
        return static_cast<quint8>(image[kFirstEntryOffset + kEntryBytes * index + offset]);
    }
    QString gameFile(int row) const { return entries.cell(row, Column::File); }

    QString menuPath;
    // dir belongs to the base class and is therefore built before this initialiser uses it.
    QString imagePath = dir.filePath(QStringLiteral("out.gbc"));
};

// Unit 0 is the menu, so BIG with 4 units starts at unit 1 and SMALL with 2 units at 1 + 4 = 5;
// the first free unit is 5 + 2 = 7. The size byte is one less than the units here: 3 and 1.
TEST_F(ImageBuilding, TwoGamesOneAfterTheOther) {
    addGame("BIG", 4);
    addGame("SMALL", 2, 0, 2);
    ASSERT_TRUE(build().written());

    const QByteArray image = readFile(imagePath);
    // 7 units of 32768 bytes, 229376 in all: nothing follows the last game.
    ASSERT_EQ(image.size(), 32768 + 131072 + 65536);
    EXPECT_EQ(static_cast<quint8>(image[0x4000]), 2);
    EXPECT_EQ(entryByte(image, 0, entry::kStartUnit), 1);
    EXPECT_EQ(entryByte(image, 1, entry::kStartUnit), 5);
    EXPECT_EQ(entryByte(image, 0, entry::kSizeMask), 3);
    EXPECT_EQ(entryByte(image, 1, entry::kSizeMask), 1);
    EXPECT_EQ(static_cast<quint8>(image[kImageEndOffset]), 7) << "the unit after the last game";
    EXPECT_EQ(image.mid(0x8000, 131072), readFile(gameFile(1)));
    // 0x28000 is 163840, the menu's 32768 bytes plus BIG's 131072.
    EXPECT_EQ(image.mid(0x28000), readFile(gameFile(2)));
    EXPECT_EQ(image.mid(0x30, 6), QByteArray("TALVIK"));
    // Past the two entries the menu's own bytes stay.
    const int after = kFirstEntryOffset + 2 * kEntryBytes;
    EXPECT_EQ(image[after], MenuPattern(after));
    // The last byte of the menu block shows that the first game begins right behind it and not
    // earlier.
    EXPECT_EQ(image[kMenuBlockBytes - 1], MenuPattern(kMenuBlockBytes - 1));
}

TEST_F(ImageBuilding, StrippedGameIsPaddedToItsUnitsAndMovesTheNextOne) {
    QByteArray rom = talvik::test::makeRom(Game("STRIPPED", 4));
    // The offset is 98264, the last byte that is not fill, so stripping keeps three units (98304
    // bytes) of the four.
    rom[3 * 32768 - 40] = 'X';  // the fourth unit is fill only
    talvik::test::fixChecksums(rom);
    talvik::test::writeFile(dir.filePath(QStringLiteral("s.gb")), rom);
    list.AddFromLibrary(addLibraryPath(dir.filePath(QStringLiteral("s.gb"))), true);
    addGame("NEXT", 1, 0, 3);
    // Copies the whole entry and changes the size alone, so the SRAM size and the palettes of the
    // row survive.
    entries.setListEntry(1, [&] {
        auto e = entries.listEntry(1);
        e.sizeBytes = QStringLiteral("98000");  // not a whole unit: filler follows
        return e;
    }());

    ASSERT_TRUE(build().written());
    const QByteArray image = readFile(imagePath);
    // Three stored units give the same 3 as four units do. The next game still starts right behind
    // the stored ones, at 1 + 3 = 4, so the size byte must not be used to find it.
    EXPECT_EQ(entryByte(image, 0, entry::kSizeMask), 3);
    EXPECT_EQ(entryByte(image, 1, entry::kStartUnit), 4);
    EXPECT_EQ(static_cast<quint8>(image[kImageEndOffset]), 5);
    EXPECT_EQ(image.mid(0x8000, 98000), rom.left(98000));
    // 98000 bytes are rounded up to three units, leaving 304 bytes of filler. The 'X' at 98264
    // lies in that stretch and must not show up: the recorded size decides how much is copied, not
    // the length of the file.
    EXPECT_EQ(image.mid(0x8000 + 98000, 98304 - 98000), QByteArray(98304 - 98000, kFillerByte));
    EXPECT_EQ(image.size(), 32768 + 98304 + 32768);
}

// RAM size 2 is one bank of 64 kbit and 3 is four banks. The four own saves take banks 0 to 3 in
// list order, while the shared one goes to the common area at the top of the sixteen banks.
TEST_F(ImageBuilding, SramBytesForOwnAndSharedGames) {
    for (int i = 0; i < 4; ++i)
        addGame(QByteArray("OWN" + QByteArray::number(i)).constData(), 1, 2,
                static_cast<quint8>(10 + i));
    addGame("SHARED", 1, 3, 20);
    addGame("PLAIN", 1, 0, 21);
    // List row 5 is entry 4 in the checks below.
    entries.setCell(5, Column::Share, QStringLiteral("Yes"));
    ASSERT_TRUE(build().written());

    const QByteArray image = readFile(imagePath);
    EXPECT_EQ(entryByte(image, 3, entry::kSramFlag), 0x80);
    EXPECT_EQ(entryByte(image, 3, entry::kSramByte), 0x03);
    EXPECT_EQ(entryByte(image, 4, entry::kSramFlag), 0x80);
    // Four banks from bank 12 up, so 12 to 15. The 0x30 in the 4 MBit test is the same size
    // starting at bank 0.
    EXPECT_EQ(entryByte(image, 4, entry::kSramByte), 0x3C);
    EXPECT_EQ(entryByte(image, 5, entry::kSramFlag), 0x00);
    const int plainBank = kFirstEntryOffset + kEntryBytes * 5 + entry::kSramByte;
    // For a game without SRAM only the flag is cleared; the bank byte keeps what the menu ROM had
    // there.
    EXPECT_EQ(image[plainBank], MenuPattern(plainBank));
}

TEST_F(ImageBuilding, DeletedSecondFileIsLeftOutWithAWarning) {
    addGame("FIRST", 2);
    addGame("SECOND", 1, 0, 2);
    addGame("THIRD", 1, 0, 3);
    // The path is taken from the list row, which stays in the list after the file is gone; the
    // build is what finds it missing.
    const QString deleted = gameFile(2);
    QFile::remove(deleted);

    ASSERT_TRUE(build().written());
    const QByteArray image = readFile(imagePath);
    EXPECT_EQ(static_cast<quint8>(image[0x4000]), 2);
    EXPECT_EQ(image.mid(kFirstEntryOffset, 5), QByteArray("FIRST"));
    // THIRD moves up to entry 1, so the table has no gap and the count byte says 2. Its start unit
    // is 1 + 2 = 3, directly behind FIRST.
    EXPECT_EQ(image.mid(kFirstEntryOffset + kEntryBytes, 5), QByteArray("THIRD"));
    EXPECT_EQ(entryByte(image, 1, entry::kStartUnit), 3);
    EXPECT_EQ(static_cast<quint8>(image[kImageEndOffset]), 4) << "the missing game takes no unit";
    EXPECT_EQ(image.size(), 32768 * 4);
    // Exactly one warning, since the build in memory writes its own to another log.
    EXPECT_EQ(log.lines()
                  .filter(QStringLiteral("WARNING: File ") + deleted +
                          QStringLiteral(" not found. File not added to MultiROM."))
                  .size(),
              1);
}

// A colour is written as three decimal pairs from 00 to 31 for red, green and blue, and stored as
// a 15-bit word, low byte first. For example #222231 is 22 + 22 * 32 + 31 * 1024 = 0x7ED6, stored
// as D6 7E.
TEST_F(ImageBuilding, MenuSettingsAndPaletteWords) {
    addGame("COLOUR", 1);
    entries.setCell(1, Column::Cgb, QStringLiteral("yes"));
    entries.setPalettes(1, QStringLiteral("#310000 #003100 #000031 #313131"),
                        QStringLiteral("#010203"), QStringLiteral(""));

    ASSERT_TRUE(build({false, QStringLiteral("#000000"), QStringLiteral("#313131")}).written());
    QByteArray image = readFile(imagePath);
    // One byte for the switch, then the words for text and background. The length is given because
    // the bytes contain zeros, at which a plain C string would end.
    EXPECT_EQ(image.mid(0x20, 5), QByteArray("\x00\x00\x00\xFF\x7F", 5));
    EXPECT_EQ(entryByte(image, 0, entry::kColourFlag), 0x80);
    const QByteArray palettes = image.mid(kFirstEntryOffset + entry::kPalettes, 24);
    // Three palettes of four words each. A single colour in the second palette lands in its second
    // word, with the first left at 0: #010203 is 1 + 2 * 32 + 3 * 1024 = 0x0C41, stored as 41 0C.
    // An empty palette gives zeros.
    EXPECT_EQ(palettes, QByteArray("\x1F\x00\xE0\x03\x00\x7C\xFF\x7F"
                                   "\x00\x00\x41\x0C\x00\x00\x00\x00"
                                   "\x00\x00\x00\x00\x00\x00\x00\x00",
                                   24));

    ASSERT_TRUE(build({true, QStringLiteral("#222231"), QStringLiteral("#000031")}).written());
    image = readFile(imagePath);
    EXPECT_EQ(image.mid(0x20, 5), QByteArray("\x01\xD6\x7E\x00\x7C", 5));
}

TEST_F(ImageBuilding, SwitchedOnPatchesChangeTheImageNotTheFile) {
    QByteArray rom = talvik::test::makeRom(Game("PATCHED", 1));
    // The patch code below carries this old value as well as the address 0x085F and the new value
    // 0x06, so the byte has to be 0x03 for the code to match.
    rom[0x085F] = 0x03;
    talvik::test::fixChecksums(rom);
    const QString path = dir.filePath(QStringLiteral("p.gb"));
    talvik::test::writeFile(path, rom);
    list.AddFromLibrary(addLibraryPath(path), false);
    // The patch hangs on the key of list row 1, so the game must be in the list before the patch
    // is created. Creating it does not yet switch it on; appendEnabled does.
    const QString id =
        patches.createPatch(library::MultiRomRowKey(entries, 1), patching::kKindGameGenie);
    patches.findEntry(id)->code = QStringLiteral("068-5FF-E66");
    patches.appendEnabled(library::MultiRomRowKey(entries, 1), id);

    ASSERT_TRUE(build().written());
    // The game starts at 0x8000 in the image, so its own offset is added to that.
    EXPECT_EQ(static_cast<quint8>(readFile(imagePath)[0x8000 + 0x085F]), 0x06);
    EXPECT_EQ(readFile(path), rom);
}

TEST_F(ImageBuilding, RefusalsWriteNothingAndKeepAnOlderImage) {
    // The old image is put down once and compared once at the very end, so a refusal in between
    // that touched it would be noticed there.
    talvik::test::writeFile(imagePath, "old image");
    EXPECT_EQ(build().result, BuildResult::EmptyList);

    addGame("A", 1, 2);
    entries.setCell(1, Column::Share, QStringLiteral("Yes"));
    // Sixteen own banks and one common bank for the sharing game make 17, one more than the
    // default sixteen.
    for (int i = 0; i < 16; ++i)
        addGame(QByteArray("OWN" + QByteArray::number(i)).constData(), 1, 2,
                static_cast<quint8>(30 + i));
    const BuildOutcome sram = build();
    EXPECT_EQ(sram.result, BuildResult::SramRefused);
    EXPECT_EQ(sram.message, QStringLiteral("ERROR: Too much SRAM in use."));
    list.ClearMultiRomList();

    addGame("SHORT", 2);
    entries.setListEntry(1, [&] {
        auto e = entries.listEntry(1);
        e.sizeBytes = QStringLiteral("98304");  // more than the file holds
        return e;
    }());
    // The game has 65536 bytes, the entry claims three units. The missing part is an error and is
    // not made up with filler, unlike a size that merely ends inside a unit.
    const BuildOutcome shortGame = build();
    EXPECT_EQ(shortGame.result, BuildResult::GameUnreadable);
    EXPECT_TRUE(shortGame.message.startsWith(QStringLiteral("ERROR: ")));

    entries.setListEntry(1, [&] {
        auto e = entries.listEntry(1);
        // A number followed by a letter is refused as a whole instead of being read as 12.
        e.sizeBytes = QStringLiteral("12a");
        return e;
    }());
    EXPECT_EQ(build().result, BuildResult::BadSize);

    entries.setListEntry(1, [&] {
        auto e = entries.listEntry(1);
        // The true size goes back in, so that the colours are the one thing wrong with the next
        // build.
        e.sizeBytes = QStringLiteral("65536");
        return e;
    }());
    MenuSettings invisible;
    // Ten of 31 steps on black is too little contrast to read. The message must carry the same
    // reason that MenuColoursProblem gives for this pair.
    invisible.foreColour = QStringLiteral("#101010");
    invisible.backColour = QStringLiteral("#000000");
    const BuildOutcome colours = build(invisible);
    EXPECT_EQ(colours.result, BuildResult::UnreadableMenuText);
    EXPECT_EQ(colours.message,
              QStringLiteral("ERROR: Can't build MultiROM. ") +
                  palette::MenuColoursProblem(invisible.foreColour, invisible.backColour));

    // One byte short of the 32768 a menu needs.
    menuPath = writeMenu(32767);
    EXPECT_EQ(build().result, BuildResult::MenuUnreadable);
    menuPath = dir.filePath(QStringLiteral("none.gbc"));
    EXPECT_EQ(build().result, BuildResult::MenuUnreadable);

    EXPECT_EQ(readFile(imagePath), QByteArray("old image"));
}

// Without a sharing game no common area is set aside, so all sixteen banks go to own saves, 0 to
// 15, and the seventeenth is refused.
TEST_F(ImageBuilding, OwnBanksPastTheCartridgeAreRefusedWithoutSharing) {
    for (int i = 0; i < 16; ++i)
        addGame(QByteArray("OWN" + QByteArray::number(i)).constData(), 1, 2,
                static_cast<quint8>(30 + i));
    ASSERT_TRUE(build().written());
    const QByteArray sixteen = readFile(imagePath);
    EXPECT_EQ(entryByte(sixteen, 15, entry::kSramByte), 15);

    // Seed 60 keeps clear of 30 to 45, which the loop used.
    addGame("OWN16", 1, 2, 60);
    const BuildOutcome seventeen = build();
    EXPECT_EQ(seventeen.result, BuildResult::SramRefused);
    EXPECT_EQ(seventeen.message, QStringLiteral("ERROR: Too much SRAM in use."));
    EXPECT_EQ(readFile(imagePath), sixteen);
}

// A 4 MBit card serves SRAM banks 0 to 3: the common area sits at their top, and a list whose
// saves need more is refused before anything is written.
TEST_F(ImageBuilding, FourMbitCartKeepsEverySaveInItsFourBanks) {
    // Calls the builder directly because build() leaves the bank count at its default of sixteen.
    const auto buildFor4Mbit = [&] {
        return BuildMultiRomImage({entries, {}, menuPath, patches, log, kSramBanks4Mbit},
                                  imagePath);
    };
    addGame("OWN0", 1, 2, 10);
    addGame("OWN1", 1, 2, 11);
    addGame("SHARED", 1, 2, 12);
    addGame("OWN2", 1, 2, 13);
    entries.setCell(3, Column::Share, QStringLiteral("Yes"));
    ASSERT_TRUE(buildFor4Mbit().written());
    QByteArray image = readFile(imagePath);
    // Own saves are numbered past the sharing game: banks 0 and 1, then 2 for the fourth entry.
    // The third entry gets the top bank, 3, as the common area.
    const quint8 smallCommon[] = {0x00, 0x01, 0x03, 0x02};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(entryByte(image, k, entry::kSramByte), smallCommon[k]);
    ASSERT_TRUE(build().written());
    // The same list on sixteen banks moves the common area to bank 15, while the own saves have no
    // reason to move.
    EXPECT_EQ(entryByte(readFile(imagePath), 2, entry::kSramByte), 0x0F) << "16 banks as ever";

    list.ClearMultiRomList();
    addGame("LARGE", 1, 3, 20);
    addGame("SMALL", 1, 2, 21);
    entries.setCell(1, Column::Share, QStringLiteral("Yes"));
    entries.setCell(2, Column::Share, QStringLiteral("Yes"));
    ASSERT_TRUE(buildFor4Mbit().written());
    image = readFile(imagePath);
    // The common area is as large as the biggest sharing game needs. LARGE takes all four banks,
    // and SMALL uses the first of them, so no bank is left for an own save.
    EXPECT_EQ(entryByte(image, 0, entry::kSramByte), 0x30) << "banks 0 to 3";
    EXPECT_EQ(entryByte(image, 1, entry::kSramByte), 0x00);

    // Four common banks and one own bank make five, 5 * 64 = 320 kbit against the 256 the card
    // has.
    addGame("OWN", 1, 2, 22);
    const BuildOutcome refused = buildFor4Mbit();
    EXPECT_EQ(refused.result, BuildResult::SramRefused);
    EXPECT_EQ(refused.message,
              QStringLiteral("ERROR: Too much SRAM in use. A 4 MBit cart has 256 kbit of SRAM (4 "
                             "banks), the list needs 320 kbit (5 banks)."));
    EXPECT_EQ(readFile(imagePath), image) << "the older image stays";
    EXPECT_TRUE(build().written()) << "the same list fits sixteen banks";
}

TEST_F(ImageBuilding, ListsTheTableCannotDescribe) {
    addGame("ONE", 1);
    // A copy, since the list is cleared before each case while these cells go on being used.
    const library::RowCells cells = entries.cells(1);
    // Appends rows straight to the grid, because adding from the library would refuse the same
    // game a second time. The SRAM size is set to 0 so that no case stops at the banks instead of
    // the limit it is about.
    auto grow = [&](int count, const QString& size) {
        list.ClearMultiRomList();
        for (int i = 0; i < count; ++i) {
            library::RowListEntry e;
            e.sizeBytes = size;
            e.sramKbit = QStringLiteral("0");
            entries.appendRow(cells, e);
        }
    };
    struct LimitCase {
        int games;
        const char* size;
        BuildResult result;
        // The limit that the refusal has to mention; not used for a case that is written.
        const char* named;
    };
    // Games of size 0 take no unit, which lets the number of games be tested apart from the space.
    // Two games of 4194304 bytes are 128 units each and with the menu come to 257. Their file is
    // far shorter, so the units must be counted before a game is read, or the result would be
    // GameUnreadable.
    const LimitCase cases[] = {
        {255, "0", BuildResult::Written, ""},
        {256, "0", BuildResult::TooManyGames, "255"},
        {349, "0", BuildResult::TooManyEntries, "348"},
        {255, "32768", BuildResult::Written, ""},
        {2, "4194304", BuildResult::TooManyUnits, "256"},
    };
    for (const LimitCase& c : cases) {
        grow(c.games, QString::fromLatin1(c.size));
        // Removes the image of the case before, which would otherwise fail the check that a
        // refusal leaves no file.
        QFile::remove(imagePath);
        const BuildOutcome outcome = build();
        EXPECT_EQ(outcome.result, c.result) << c.games << " " << c.size;
        if (c.result == BuildResult::Written) {
            // 256 units end past what the byte holds: its low 8 bits are 0.
            const int end = 1 + c.games * (QByteArray(c.size) == "0" ? 0 : 1);
            // With size 0 the end is unit 1, right behind the menu. With 255 games of one unit it
            // is 256, which leaves 0 in the byte.
            EXPECT_EQ(static_cast<quint8>(readFile(imagePath)[kImageEndOffset]), end & 0xFF);
            continue;
        }
        EXPECT_TRUE(outcome.message.startsWith(QStringLiteral("ERROR: ")));
        EXPECT_TRUE(outcome.message.contains(QLatin1String(c.named)))
            << outcome.message.toStdString();
        EXPECT_FALSE(QFile::exists(imagePath));
    }

    // 255 units of games fill the image; an empty game after them would start at unit 256.
    grow(1, QStringLiteral("8355840"));
    library::RowListEntry empty;
    empty.sizeBytes = QStringLiteral("0");
    entries.appendRow(cells, empty);
    EXPECT_EQ(build().result, BuildResult::TooManyUnits);
}

TEST_F(ImageBuilding, SaveToDiskAsksLogsAndRemembersTheFolder) {
    ScriptedDialogs dialogs;
    ListFileDirs dirs{QString(), QStringLiteral("/start")};
    // An empty list is refused before the user is asked for a name, hence no dialog request.
    EXPECT_EQ(SaveMultiRomToDisk(list, {}, menuPath, dialogs, dirs),
              QStringLiteral("ERROR: Can't build MultiROM. No ROMs in list."));
    EXPECT_TRUE(dialogs.requests.empty());
    // Log lines carry a prefix before the message, so the comparison starts at the word ERROR.
    EXPECT_EQ(log.lines().last().mid(log.lines().last().indexOf(QLatin1String("ERROR"))),
              QStringLiteral("ERROR: Can't build MultiROM. No ROMs in list."));

    addGame("ONE", 1);
    // Cancelling returns an empty text, and so does a successful save further down; only the file
    // on the disk tells the two apart.
    EXPECT_EQ(SaveMultiRomToDisk(list, {}, menuPath, dialogs, dirs), QString());  // cancelled
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].startDir, QStringLiteral("/start"));
    EXPECT_EQ(dialogs.requests[0].defaultExtension, QStringLiteral("gbc"));
    EXPECT_TRUE(dialogs.requests[0].promptOverwrite);
    // A cancelled dialog must not change the remembered folder.
    EXPECT_EQ(dirs.multiRomDir, QStringLiteral("/start"));

    dialogs.answer = imagePath;
    // Sixteen own saves alone would fit; the row marked as sharing makes the list need one bank
    // more.
    entries.setCell(1, Column::Share, QStringLiteral("Yes"));
    for (int i = 0; i < 16; ++i)
        addGame(QByteArray("OWN" + QByteArray::number(i)).constData(), 1, 2,
                static_cast<quint8>(30 + i));
    EXPECT_EQ(SaveMultiRomToDisk(list, {}, menuPath, dialogs, dirs),
              QStringLiteral("ERROR: Too much SRAM in use."));
    EXPECT_TRUE(log.lines().last().endsWith(QStringLiteral("ERROR: Too much SRAM in use.")));
    EXPECT_FALSE(QFile::exists(imagePath));

    // Without a cartridge the saves are laid out for the last one seen, here a 4 MBit card.
    list.ClearMultiRomList();
    app.cartSizeMbit = 4;
    for (int i = 0; i < 5; ++i)
        addGame(QByteArray("SMALL" + QByteArray::number(i)).constData(), 1, 2,
                static_cast<quint8>(50 + i));
    SaveMultiRomToDisk(list, {}, menuPath, dialogs, dirs);
    // Five saves of 64 kbit need 320 kbit, and the message names the card that was assumed.
    EXPECT_TRUE(log.lines().last().contains(QStringLiteral("A 4 MBit cart has 256 kbit")));
    EXPECT_FALSE(QFile::exists(imagePath));

    list.ClearMultiRomList();
    addGame("ONE", 1);
    EXPECT_EQ(SaveMultiRomToDisk(list, {}, menuPath, dialogs, dirs), QString());
    EXPECT_TRUE(QFile::exists(imagePath));
    // The folder of the chosen file replaces "/start", so the next dialog can open there.
    EXPECT_EQ(dirs.multiRomDir, dir.path());
    EXPECT_TRUE(log.lines().last().endsWith(QStringLiteral("MultiROM saved to ") + imagePath));
}

// The save dialog may name one of the image's own inputs, also through a link: the image is not
// built over it, and the log says so.
TEST_F(ImageBuilding, SaveToDiskNeverOverwritesItsInputs) {
    addGame("ONE", 2);
    addGame("TWO", 1);
    const QString game = entries.cell(2, Column::File);
    const QString linked = dir.filePath(QStringLiteral("linked.gbc"));
    ASSERT_TRUE(QFile::link(game, linked));
    const QString hardLinked = dir.filePath(QStringLiteral("hard.gbc"));
    // A hard link is a second name for the same file and has no target to follow, so resolving
    // paths would not reveal it. The symbolic link above covers the other way.
    ASSERT_EQ(
        ::link(QFile::encodeName(menuPath).constData(), QFile::encodeName(hardLinked).constData()),
        0);
    const QByteArray gameBytes = readFile(game);
    const QByteArray menuBytes = readFile(menuPath);
    struct Case {
        QString answer;
        // The input that the log has to name: its own path, not the link the user picked.
        QString overwritten;
        const char* what;
    };
    for (const Case& c :
         {Case{game, game, ", a game of the list."}, Case{linked, game, ", a game of the list."},
          Case{menuPath, menuPath, ", the menu ROM."},
          Case{hardLinked, menuPath, ", the menu ROM."}}) {
        ScriptedDialogs dialogs;
        dialogs.answer = c.answer;
        ListFileDirs dirs;
        SaveMultiRomToDisk(list, {}, menuPath, dialogs, dirs);
        EXPECT_TRUE(log.lines().last().endsWith(
            QStringLiteral("ERROR: Can't build MultiROM. The image would overwrite ") +
            c.overwritten + QLatin1String(c.what)))
            << log.lines().last().toStdString();
        // Both inputs are compared after each case, whichever of them was chosen, as writing
        // through either link would change the original.
        EXPECT_EQ(readFile(game), gameBytes);
        EXPECT_EQ(readFile(menuPath), menuBytes);
    }
}

// The image is kept in memory for the flash job, byte for byte what the file gets.
TEST_F(ImageBuilding, TheImageInMemoryIsTheImageOnDisk) {
    addGame("ONE", 2);
    addGame("TWO", 1, 1);
    // Old content must be replaced, not appended to; the size check below would show leftovers: 1
    // menu unit + 2 + 1 = 4.
    QByteArray image("stale");
    ASSERT_TRUE(BuildMultiRomImageInMemory({entries, {}, menuPath, patches, log}, image).written());
    ASSERT_TRUE(BuildMultiRomImage({entries, {}, menuPath, patches, log}, imagePath).written());
    EXPECT_EQ(image, readFile(imagePath));
    EXPECT_EQ(image.size(), 4 * 32768);

    list.ClearMultiRomList();
    EXPECT_EQ(BuildMultiRomImageInMemory({entries, {}, menuPath, patches, log}, image).result,
              BuildResult::EmptyList);
    EXPECT_TRUE(image.isEmpty());
}

// An image is what a user keeps: its name is on the disk once the builder says so.
TEST_F(ImageBuilding, AFolderThatCannotBeSyncedIsAFailedWrite) {
    addGame("ONE", 1);
    // Has to be set before the build. The helper build() is no use here: its build in memory
    // writes no file and would succeed, so the two outcomes would differ.
    injectFolderSyncFailure();
    const BuildOutcome outcome =
        BuildMultiRomImage({entries, {}, menuPath, patches, log}, imagePath);
    EXPECT_EQ(outcome.result, BuildResult::WriteFailed);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("the folder could not be synced")))
        << outcome.message.toStdString();
}

}  // namespace
}  // namespace talvik::multirom::test
