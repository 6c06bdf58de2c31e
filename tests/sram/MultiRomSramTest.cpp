// A user's road through the command line: a MultiROM built from a list and flashed into the
// virtual cartridge, its SRAM games listed, one save backed up, restored and found in backup/.
#include "multirom/ComposerFixture.h"
#include "multirom/TmrList.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using talvik::test::readFile;
using talvik::test::writeFile;

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class FlashedMultiRom : public talvik::multirom::test::ComposerFixture {
protected:
    CliRun run(const QStringList& args) {
        QProcess process;
        process.start(QStringLiteral(TALVIK_BIN_DIR "/talvik-cli"),
                      QStringList{"--home", dir.filePath("home")} + args);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString port() const { return "sim:" + dir.filePath("cart"); }
};

TEST_F(FlashedMultiRom, SramGamesAreListedSavedAndRestored) {
    using talvik::multirom::test::Game;
    list.AddFromLibrary(addLibraryRom("one.gb", Game("SAVE ONE", 1, 2, 1)), true);
    list.AddFromLibrary(addLibraryRom("none.gb", Game("NO SAVE", 2, 0, 2)), true);
    list.AddFromLibrary(addLibraryRom("big.gb", Game("SAVE BIG", 1, 3, 3)), true);
    const QString listPath = dir.filePath("three.tmr");
    ASSERT_TRUE(talvik::multirom::SaveTmrListTo(listPath, entries, patches, log));
    talvik::test::RomSpec menu;
    menu.title = "TALVIK MENU";
    QByteArray menuRom = talvik::test::makeRom(menu);
    menuRom.replace(0x30, 6, "TALVIK");
    writeFile(dir.filePath("home/talvikmenu.gbc"), menuRom);

    const CliRun flash = run({"flash", "--port", port(), "--list", listPath});
    ASSERT_EQ(flash.exitCode, 0) << flash.err.toStdString();

    const CliRun listed = run({"sram", "list", "--port", port(), "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.err.contains("TALVIK - cart found."));
    const QJsonArray rows = QJsonDocument::fromJson(listed.out.toUtf8())["rows"].toArray();
    ASSERT_EQ(rows.size(), 2) << listed.out.toStdString();
    EXPECT_EQ(rows[0]["name"].toString().trimmed(), "SAVE ONE");
    EXPECT_EQ(rows[0]["size"].toString(), "64 k");
    EXPECT_EQ(rows[0]["firstBank"].toInt(), 0);
    EXPECT_EQ(rows[1]["name"].toString().trimmed(), "SAVE BIG");
    EXPECT_EQ(rows[1]["size"].toString(), "256 k");
    EXPECT_EQ(rows[1]["kind"].toInt(), 2);
    EXPECT_EQ(rows[1]["firstBank"].toInt(), 1);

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

}  // namespace
