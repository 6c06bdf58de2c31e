// A user's road through the command line: a MultiROM built from a list and flashed into the
// virtual cartridge, its SRAM games listed, one save backed up, restored and found in backup/.
#include "multirom/ComposerFixture.h"
#include "multirom/TmrList.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>

namespace {

using talvik::test::readFile;
using talvik::test::writeFile;

// Outcome of one finished command, filled by run() through a braced list, so the order of the
// members matters. The streams stay apart because a command with --json prints its result on
// standard output while the log messages, such as "cart found.", arrive on standard error.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Drives talvik-cli as a user would, one process per command. Nothing is carried over in memory
// between two runs: what a later command sees comes from the simulated cartridge named by port()
// and from the home folder. Several cartridges can exist side by side under different names, yet
// they share that home and therefore one backup folder.
class FlashedMultiRom : public talvik::multirom::test::ComposerFixture {
protected:
    CliRun run(const QStringList& args) {
        QProcess process;
        // --home precedes the command's own arguments, so each run finds the menu ROM that
        // writeMenu() put there and leaves its save backups under the test's directory.
        process.start(QStringLiteral(TALVIK_BIN_DIR "/talvik-cli"),
                      QStringList{"--home", dir.filePath("home")} + args);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString port(const char* cart = "cart") const { return "sim:" + dir.filePath(cart); }
    void writeMenu() {
        talvik::test::RomSpec menu;
        menu.title = "TALVIK MENU";
        QByteArray menuRom = talvik::test::makeRom(menu);
        // Six bytes replace six bytes, so the ROM keeps its size and everything behind the marker
        // its offset.
        menuRom.replace(0x30, 6, "TALVIK");
        writeFile(dir.filePath("home/talvikmenu.gbc"), menuRom);
    }
    // The list's games in `order`, saved as a TMR list.
    QString saveList(const QString& name, const std::vector<int>& order) {
        // Cleared first, so that `entries` holds just the games of this order and not those of a
        // list saved earlier in the same test.
        list.ClearMultiRomList();
        // EXPECT and not ASSERT in these helpers: a fatal assertion returns without a value, which
        // does not compile in a function that returns one.
        for (int row : order) EXPECT_TRUE(list.AddFromLibrary(row, true));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(talvik::multirom::SaveTmrListTo(path, entries, patches, log));
        return path;
    }
    // The saves of the SRAM grid's rows, read with `sram save`.
    QByteArray saveOfRow(int row, const QString& file, const char* cart = "cart") {
        // Rows count from 1 and cover only games with a save, in the order of the list. A game
        // without SRAM takes no number, so the row can be lower than the game's place in the list.
        EXPECT_EQ(run({"sram", "save", "--port", port(cart), "--row", QString::number(row), "-o",
                       dir.filePath(file)})
                      .exitCode,
                  0);
        return readFile(dir.filePath(file));
    }
    // Writes `save` into the game of SRAM grid row `row` with `sram load`.
    void loadRow(int row, const QByteArray& save, const char* cart = "cart") {
        writeFile(dir.filePath("in.sav"), save);
        EXPECT_EQ(run({"sram", "load", "--port", port(cart), "--row", QString::number(row),
                       dir.filePath("in.sav")})
                      .exitCode,
                  0);
    }
    // Test data that shows both whose save it is and whether its parts are in order. The seed
    // fills it, and every seventh byte holds a running count, so offsets 0, 7 and 14 hold 0, 1 and
    // 2, wrapping to 0 again at offset 1792. As 8192 is no multiple of 7, the counted bytes of the
    // second 8 KB bank start at its offset 5, not 0, and swapped banks of a 32 KB save would not
    // compare equal.
    static QByteArray save(int bytes, char seed) {
        QByteArray data(bytes, seed);
        for (int i = 0; i < bytes; i += 7) data[i] = char(i / 7);
        return data;
    }
};

TEST_F(FlashedMultiRom, SramGamesAreListedSavedAndRestored) {
    using talvik::multirom::test::Game;
    // The third argument selects the save size: 2 gives the 64 k row below, 3 the 256 k row, and 0
    // a game that must not appear in the grid at all, though it stands between the other two.
    list.AddFromLibrary(addLibraryRom("one.gb", Game("SAVE ONE", 1, 2, 1)), true);
    list.AddFromLibrary(addLibraryRom("none.gb", Game("NO SAVE", 2, 0, 2)), true);
    list.AddFromLibrary(addLibraryRom("big.gb", Game("SAVE BIG", 1, 3, 3)), true);
    const QString listPath = dir.filePath("three.tmr");
    ASSERT_TRUE(talvik::multirom::SaveTmrListTo(listPath, entries, patches, log));
    writeMenu();

    const CliRun flash = run({"flash", "--port", port(), "--list", listPath});
    ASSERT_EQ(flash.exitCode, 0) << flash.err.toStdString();

    const CliRun listed = run({"sram", "list", "--port", port(), "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.err.contains("TALVIK - cart found."));
    const QJsonArray rows = QJsonDocument::fromJson(listed.out.toUtf8())["rows"].toArray();
    ASSERT_EQ(rows.size(), 2) << listed.out.toStdString();
    EXPECT_EQ(rows[0]["name"].toString().trimmed(), "SAVE ONE");
    EXPECT_EQ(rows[0]["size"].toString(), "64 k");
    // SAVE ONE fills the single bank 0, NO SAVE takes none, so SAVE BIG starts at bank 1 and
    // reaches bank 4.
    EXPECT_EQ(rows[0]["firstBank"].toInt(), 0);
    EXPECT_EQ(rows[1]["name"].toString().trimmed(), "SAVE BIG");
    EXPECT_EQ(rows[1]["size"].toString(), "256 k");
    EXPECT_EQ(rows[1]["kind"].toInt(), 2);
    EXPECT_EQ(rows[1]["firstBank"].toInt(), 1);

    // Row 2 is SAVE BIG, rows[1] above. Its save is read out, replaced by 32768 bytes of 'o', then
    // written back, which makes two loads that each replace different contents.
    const QString kept = dir.filePath("kept.sav");
    ASSERT_EQ(run({"sram", "save", "--port", port(), "--row", "2", "-o", kept}).exitCode, 0);
    writeFile(dir.filePath("other.sav"), QByteArray(32768, 'o'));
    ASSERT_EQ(
        run({"sram", "load", "--port", port(), "--row", "2", dir.filePath("other.sav")}).exitCode,
        0);
    const CliRun restore = run({"sram", "load", "--port", port(), "--row", "2", kept});
    ASSERT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_TRUE(
        restore.err.contains("256kbit SRAM transferred from \"kept.sav\" to \"SAVE BIG\"."));

    const QDir backups(dir.filePath("home/backup/sram"));
    const QStringList names = backups.entryList({"SAVE BIG_*.sav"}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 2);
    QStringList contents;
    // Each backup is told by its bytes, and the labels are sorted afterwards, so the check does
    // not depend on how the file names order the two backups.
    for (const QString& name : names) {
        const QByteArray bytes = readFile(backups.filePath(name));
        contents << (bytes == readFile(kept)           ? "kept"
                     : bytes == QByteArray(32768, 'o') ? "other"
                                                       : "?");
    }
    contents.sort();
    EXPECT_EQ(contents, (QStringList{"kept", "other"})) << "each load kept the save it replaced";

    const QString back = dir.filePath("back.sav");
    ASSERT_EQ(run({"sram", "save", "--port", port(), "--row", "2", "-o", back}).exitCode, 0);
    EXPECT_TRUE(readFile(back) == readFile(kept));
}

TEST_F(FlashedMultiRom, AReorderedListKeepsEverySaveUnlessTold) {
    using talvik::multirom::test::Game;
    const int one = addLibraryRom("one.gb", Game("SAVE ONE", 1, 2, 1));
    const int two = addLibraryRom("two.gb", Game("SAVE TWO", 1, 3, 2));
    const int three = addLibraryRom("three.gb", Game("SAVE THREE", 1, 2, 3));
    writeMenu();
    const QString first = saveList("first.tmr", {one, two, three});
    // In the first order SAVE ONE has bank 0, SAVE TWO banks 1-4 and SAVE THREE bank 5; reordered,
    // SAVE THREE has bank 0, SAVE ONE bank 1 and SAVE TWO banks 2-5. All three saves must move,
    // and old and new places overlap, so a save written before the others were read would destroy
    // one of them.
    const QString reordered = saveList("reordered.tmr", {three, one, two});
    ASSERT_EQ(run({"flash", "--port", port(), "--list", first}).exitCode, 0);
    const QByteArray saves[] = {save(8192, '1'), save(32768, '2'), save(8192, '3')};
    for (int row = 1; row <= 3; ++row) loadRow(row, saves[row - 1]);

    // The reordered list is written where it changed and the saves follow their games;
    // flashing the same list once more writes no unit and leaves every save where it is.
    auto summary = [](const CliRun& flash) { return QJsonDocument::fromJson(flash.out.toUtf8()); };
    for (const char* pass : {"reordered", "again"}) {
        SCOPED_TRACE(pass);
        const CliRun flash = run({"flash", "--json", "--port", port(), "--list", reordered});
        ASSERT_EQ(flash.exitCode, 0) << flash.err.toStdString();
        const QJsonObject json = summary(flash).object();
        // QJsonObject returns its keys sorted, hence the alphabetical list. The match is exact: a
        // field added to the summary or taken from it fails here.
        EXPECT_EQ(json.keys(), (QStringList{"banks", "bytes", "result", "seconds", "unitsCompared",
                                            "unitsWritten", "virtualSeconds"}));
        EXPECT_EQ(json["result"].toString(), "flashed");
        // Checked in both passes, so that zero written units in the second means units compared
        // and found equal, not a flash that looked at nothing.
        const int compared = json["unitsCompared"].toInt();
        const int written = json["unitsWritten"].toInt();
        EXPECT_GT(compared, 0);
        if (pass == std::string("reordered")) {
            EXPECT_GT(written, 0);
            EXPECT_TRUE(
                flash.err.contains("The save of \"SAVE THREE\" moved from bank 5 to bank 0."))
                << flash.err.toStdString();
        } else {
            EXPECT_EQ(written, 0);
            EXPECT_TRUE(flash.err.contains("The save of \"SAVE THREE\" stays in bank 0."))
                << flash.err.toStdString();
        }
        // Grid rows follow the reordered list: three, one, two, hence the indices 2, 0 and 1.
        EXPECT_EQ(saveOfRow(1, "three.sav"), saves[2]);
        EXPECT_EQ(saveOfRow(2, "one.sav"), saves[0]);
        EXPECT_EQ(saveOfRow(3, "two.sav"), saves[1]);
    }

    // Without keeping, the banks stay as they were: the first game now finds the third's save.
    const CliRun plain = run({"flash", "--no-keep-saves", "--port", port(), "--list", first});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    EXPECT_FALSE(plain.err.contains("The save of"));
    // Only row 1 is compared, since it holds one whole save: bank 0 belongs to SAVE ONE again but
    // still has the 8192 bytes of SAVE THREE. SAVE TWO, back at banks 1-4, would read the save of
    // SAVE ONE followed by three of its own four banks.
    EXPECT_EQ(saveOfRow(1, "after.sav"), saves[2]);
}

// A flash broken off with Ctrl+C leaves its saves waiting. Another cartridge flashed next keeps
// its own saves, following its games; the broken-off one, back in the X-Changer, gets the
// waiting saves, after its SRAM is kept whole.
TEST_F(FlashedMultiRom, WaitingSavesGoIntoTheirCartridgeAndNoOther) {
    using talvik::multirom::test::Game;
    const int one = addLibraryRom("one.gb", Game("SAVE ONE", 1, 2, 1));
    const int two = addLibraryRom("two.gb", Game("SAVE TWO", 1, 3, 2));
    const int three = addLibraryRom("three.gb", Game("SAVE THREE", 1, 2, 3));
    // Large enough that the job is still writing banks when Ctrl+C comes.
    const int big = addLibraryRom("big.gb", Game("BIG", 128, 0, 4));
    writeMenu();
    const QString first = saveList("first.tmr", {one, two, three});
    const QString others = saveList("others.tmr", {three, one});
    // BIG has no SRAM and so no grid row: after this list is flashed, rows 1 to 3 are SAVE THREE,
    // SAVE ONE and SAVE TWO.
    const QString next = saveList("next.tmr", {big, three, one, two});
    ASSERT_EQ(run({"flash", "--port", port("other"), "--list", others}).exitCode, 0);
    // The second cartridge holds two of the same games with other bytes, so a save put into the
    // wrong cartridge shows up in the comparisons below.
    const QByteArray othersSaves[] = {save(8192, 'a'), save(8192, 'b')};
    for (int row = 1; row <= 2; ++row) loadRow(row, othersSaves[row - 1], "other");
    ASSERT_EQ(run({"flash", "--port", port(), "--list", first}).exitCode, 0);
    const QByteArray saves[] = {save(8192, '1'), save(32768, '2'), save(8192, '3')};
    for (int row = 1; row <= 3; ++row) loadRow(row, saves[row - 1]);

    QProcess broken;
    // run() would wait for the end, so the process is driven by hand. waitForReadyRead() reports
    // only the current read channel, and the log line waited for comes on standard error.
    broken.setReadChannel(QProcess::StandardError);
    broken.start(QStringLiteral(TALVIK_BIN_DIR "/talvik-cli"),
                 {"--home", dir.filePath("home"), "flash", "--port", port(), "--list", next});
    QByteArray err;
    while (!err.contains("Flashing \"") && broken.waitForReadyRead(20000))
        err += broken.readAllStandardError();
    ASSERT_EQ(::kill(static_cast<pid_t>(broken.processId()), SIGINT), 0);
    ASSERT_TRUE(broken.waitForFinished(20000));
    // The abort message is written after the signal, so what arrived since the loop is added
    // before it is looked for.
    err += broken.readAllStandardError();
    ASSERT_TRUE(err.contains("Flash-process aborted by user.")) << err.toStdString();
    const QString listPath = dir.filePath("home/backup/sram/unfinished-flash.txt");
    auto listedSaves = [&] {
        QStringList lines = QString::fromUtf8(readFile(listPath)).split('\n');
        // The lines naming cartridges are left out, because they can be rewritten while the list
        // waits; the remaining lines must stay the same.
        lines.removeIf([](const QString& line) { return line.startsWith("cartridge\t"); });
        return lines;
    };
    const QStringList waiting = listedSaves();
    // split() keeps empty parts, so a newline at the end of the file adds an empty last element to
    // this count.
    ASSERT_EQ(waiting.size(), 5) << waiting.join('\n').toStdString();

    const CliRun other = run({"flash", "--port", port("other"), "--list", next});
    ASSERT_EQ(other.exitCode, 0) << other.err.toStdString();
    EXPECT_TRUE(
        other.err.contains("\" stay in their files: this cartridge is not the one they "
                           "were kept from."))
        << other.err.toStdString();
    // The whole SRAM is kept only ahead of writing waiting saves, so this message would mean they
    // were going into the wrong cartridge.
    EXPECT_FALSE(other.err.contains("before the saves of the unfinished flash"));
    EXPECT_EQ(saveOfRow(1, "other-three.sav", "other"), othersSaves[0]);
    EXPECT_EQ(saveOfRow(2, "other-one.sav", "other"), othersSaves[1]);
    EXPECT_EQ(listedSaves(), waiting);

    const CliRun back = run({"flash", "--port", port(), "--list", next});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    EXPECT_TRUE(
        back.err.contains("The SRAM of the cartridge as it is, before the saves of the "
                          "unfinished flash go into it, is kept in \""))
        << back.err.toStdString();
    EXPECT_EQ(saveOfRow(1, "three.sav"), saves[2]);
    EXPECT_EQ(saveOfRow(2, "one.sav"), saves[0]);
    EXPECT_EQ(saveOfRow(3, "two.sav"), saves[1]);
    // Once its saves are back in their games the list must be gone, or a later flash would take
    // them as still waiting.
    EXPECT_FALSE(QFile::exists(listPath));
}

}  // namespace
