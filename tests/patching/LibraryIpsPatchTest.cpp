/*
 * Runs ApplyIpsToLibraryRom on real files in a temporary folder and on two row tables, the library
 * and a list that also holds the patched game. The fixture writes a ROM and a patch, fills both
 * tables and scripts the file dialog, and context() bundles all this for the call. Tests vary
 * these inputs first, then compare the ROM file, its backup, the row cells, the remembered folder
 * and the count of palette reloads.
 */
#include "patching/LibraryIpsPatch.h"

#include "IpsBuilder.h"
#include "app/EventPump.h"
#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/PathComparison.h"
#include "app/TickSource.h"
#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "library/RomTable.h"
#include "library/RowInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::patching;
using namespace talvik::patching::test;
using namespace talvik::test;
using library::Column;

namespace {

// Answers openFile with a prepared path and keeps each request for later checks. An empty optional
// stands for a cancelled dialog, which is also the fixed answer of the other functions.
class ScriptedDialogs final : public FileDialogPort {
public:
    std::optional<QString> answer;
    std::vector<FileDialogRequest> asked;

    std::optional<QString> openFile(const FileDialogRequest& request) override {
        asked.push_back(request);
        return answer;
    }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
};

class LibraryIpsPatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RomSpec spec;
        spec.title = "BEFORE";
        spec.sizeBytes = 65536;
        spec.fill = '\xFF';
        m_rom = makeRom(spec);
        writeFile(romPath(), m_rom);

        // The patch renames the game, which changes both checksums, and puts code into the
        // second bank, so the stripped size grows from one bank to two.
        QByteArray patched = m_rom;
        patched.replace(0x134, 5, "AFTER");
        // AFTER is one letter shorter than BEFORE. Without this zero the old last letter would
        // remain and the title would read AFTERE.
        patched[0x134 + 5] = '\0';
        patched.replace(0x9000, 3, "abc");
        // Has to follow the byte changes, because the checksums are computed from them, and
        // precede the patch below. That patch copies 0x1C bytes from 0x134, up to and including
        // 0x14F, and so carries the title and both checksums.
        fixChecksums(patched);
        m_patched = patched;
        writeFile(ipsPath(), ipsHeader() + ipsRecord(0x134, patched.mid(0x134, 0x1C)) +
                                 ipsRecord(0x9000, "abc") + ipsEnd());

        // Rows count from 1, so the game is row 1 of the library and row 2 of the list. List row 1
        // has the same header facts under another path. The Share cell is set to show that
        // patching leaves it alone.
        addRow(m_library, romPath(), true);
        addRow(m_list, m_dir.filePath("other.gb"), false);
        addRow(m_list, romPath(), false);
        m_list.setCell(2, Column::Share, "Yes");
        m_dialogs.answer = ipsPath();
    }

    void addRow(library::RomTable& table, const QString& path, bool settled) {
        // Rows describe the unpatched ROM whatever their path, so m_rom must be filled first. 336
        // is 0x150, the end of the cartridge header.
        library::TRowInfo info =
            library::makeRowInfo(library::DecodeHeader(m_rom.left(336)), path, m_rom.size());
        info.SizeSettled = settled;
        ASSERT_TRUE(library::AddLibraryRow(table, info, QLatin1Char(',')));
    }

    // The call writes the chosen folder back to m_ipsDir and updates the fixture's tables, and the
    // callback captures this, so a context must not outlive its test. Backups are on unless a test
    // clears createBackups.
    LibraryIpsPatchContext context() {
        return {m_library,
                m_list,
                m_dialogs,
                m_log,
                m_dir.filePath("program") + "/",
                true,
                m_ipsDir,
                QLatin1Char(','),
                [this] { ++m_paletteReloads; }};
    }
    QString romPath() const { return m_dir.filePath("roms/game.gb"); }
    QString ipsPath() const { return m_dir.filePath("patches/rename.ips"); }

    QTemporaryDir m_dir;
    QByteArray m_rom;
    QByteArray m_patched;
    library::RomTable m_library;
    library::RomTable m_list;
    ScriptedDialogs m_dialogs;
    ManualTickSource m_ticks;
    NullEventPump m_pump;
    // Declared after m_ticks and m_pump because members are initialised in order of declaration
    // and the log is built from those two.
    Log m_log{m_ticks, m_pump};
    QString m_ipsDir = QStringLiteral("/start/here");
    int m_paletteReloads = 0;
};

TEST_F(LibraryIpsPatchTest, PatchesTheFileAndBringsBothRowsInLine) {
    auto ctx = context();
    ASSERT_EQ(ApplyIpsToLibraryRom(ctx, 1), LibraryIpsPatchResult::Patched);

    ASSERT_EQ(m_dialogs.asked.size(), 1u);
    EXPECT_EQ(m_dialogs.asked[0].filter, "IPS-files (*.ips)|*.ips|All files (*.*)|*.*");
    EXPECT_EQ(m_dialogs.asked[0].defaultExtension, "IPS");
    EXPECT_EQ(m_dialogs.asked[0].startDir, "/start/here");
    EXPECT_TRUE(m_dialogs.asked[0].fileMustExist);
    EXPECT_EQ(m_ipsDir, m_dir.filePath("patches"));

    EXPECT_EQ(readFile(romPath()), m_patched);
    EXPECT_EQ(readFile(m_dir.filePath("program/backup/game.gb")), m_rom);
    EXPECT_EQ(m_paletteReloads, 1);

    // The header keeps the global checksum in two bytes at 0x14E and the header checksum at 0x14D.
    // The cells show them as capital hex digits.
    const QString crc = QString::fromLatin1(m_patched.mid(0x14E, 2).toHex().toUpper());
    const QString cc = QString::fromLatin1(m_patched.mid(0x14D, 1).toHex().toUpper());
    // List row 1 was not patched, so it still has the old key. If the keys were equal, the test
    // could not show that the list row is updated even though its key changes.
    ASSERT_NE(crc + cc, library::rowKey(m_list, 1));  // the key did change
    for (library::RomTable* table : {&m_library, &m_list}) {
        const int row = table == &m_library ? 1 : 2;
        EXPECT_EQ(table->cell(row, Column::Title), QString("AFTER").leftJustified(14));
        EXPECT_EQ(table->cell(row, Column::Crc), crc);
        EXPECT_EQ(table->cell(row, Column::Cc), cc);
        // 65536 bytes are 524288 bits, half of 1048576, written with the comma passed in the
        // context.
        EXPECT_EQ(table->cell(row, Column::MBit), "0,5");
        EXPECT_EQ(table->listEntry(row).sizeBytes, "65536");
    }
    EXPECT_EQ(m_library.listEntry(1).sizeSettled, "1");
    EXPECT_EQ(m_list.cell(2, Column::Share), "Yes");
    // This row began with the same key as the patched one, so only its path tells them apart.
    EXPECT_EQ(m_list.cell(1, Column::Title), QString("BEFORE").leftJustified(14));
}

// Where letter case counts, roms/GAME.gb is another game: its list row keeps its own facts.
TEST_F(LibraryIpsPatchTest, AListRowOfAFileSpeltInOtherLettersIsLeftAlone) {
    if (kPathCase != Qt::CaseSensitive) GTEST_SKIP() << "file names ignore letter case here";
    m_list.setCell(1, Column::File, m_dir.filePath("roms/GAME.gb"));
    // A size unlike the ROM's 65536 makes an unwanted update visible.
    m_list.setSize(1, "327680", true);
    const library::RowCells before = m_list.cells(1);
    auto ctx = context();
    ASSERT_EQ(ApplyIpsToLibraryRom(ctx, 1), LibraryIpsPatchResult::Patched);
    EXPECT_EQ(m_list.cells(1), before);
    EXPECT_EQ(m_list.listEntry(1).sizeBytes, "327680");
    EXPECT_EQ(m_list.cell(2, Column::Title), QString("AFTER").leftJustified(14));
}

TEST_F(LibraryIpsPatchTest, SmallerNewLengthSizesTheRowButKeepsTheFile) {
    // 0x8000 is 32768 bytes, or 0,25 MBit. The row takes this length, while the ROM file keeps its
    // 65536 bytes.
    writeFile(ipsPath(), ipsHeader() + ipsRecord(0x9000, "abc") + ipsEnd(0x8000));
    auto ctx = context();
    ASSERT_EQ(ApplyIpsToLibraryRom(ctx, 1), LibraryIpsPatchResult::Patched);
    EXPECT_EQ(readFile(romPath()).size(), 65536);
    EXPECT_EQ(m_library.listEntry(1).sizeBytes, "32768");
    EXPECT_EQ(m_library.cell(1, Column::MBit), "0,25");
}

TEST_F(LibraryIpsPatchTest, FailureLeavesFileAndRowsAlone) {
    // A plain file in the place of the backup folder makes the backup fail, and that must stop the
    // call before it writes the ROM.
    writeFile(m_dir.filePath("program/backup"), "not a folder");
    const library::RowCells before = m_library.cells(1);
    auto ctx = context();
    EXPECT_EQ(ApplyIpsToLibraryRom(ctx, 1), LibraryIpsPatchResult::Failed);
    EXPECT_EQ(readFile(romPath()), m_rom);
    EXPECT_EQ(m_library.cells(1), before);
    EXPECT_EQ(m_paletteReloads, 0);
    EXPECT_EQ(m_log.lines().size(), 1);
}

TEST_F(LibraryIpsPatchTest, BackupsOffWritesOnlyTheRom) {
    auto ctx = context();
    ctx.createBackups = false;
    ASSERT_EQ(ApplyIpsToLibraryRom(ctx, 1), LibraryIpsPatchResult::Patched);
    EXPECT_EQ(readFile(romPath()), m_patched);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("program/backup")));
}

TEST_F(LibraryIpsPatchTest, CancelOrNoRowDoesNothing) {
    m_dialogs.answer.reset();
    auto ctx = context();
    EXPECT_EQ(ApplyIpsToLibraryRom(ctx, 1), LibraryIpsPatchResult::NothingDone);
    EXPECT_EQ(m_ipsDir, "/start/here");
    m_dialogs.answer = ipsPath();
    // Row 0 is refused before any dialog opens, so the count of requests stays at the one from the
    // cancelled call.
    EXPECT_EQ(ApplyIpsToLibraryRom(ctx, 0), LibraryIpsPatchResult::NothingDone);
    EXPECT_EQ(m_dialogs.asked.size(), 1u);
    EXPECT_EQ(readFile(romPath()), m_rom);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("program/backup")));
}

}  // namespace
