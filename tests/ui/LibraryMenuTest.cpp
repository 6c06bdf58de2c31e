/*
 * Drives two commands of the library menu, patching a ROM with an IPS file and running it in an
 * emulator, inside a started program window. init() builds a throwaway home folder and a session
 * on it before a test, and cleanup() closes the session afterwards. The tests write ROM and patch
 * files below that home, add rows straight to the library table, make one row current and trigger
 * the menu action while helper objects answer the dialogs. Results are then read from the files on
 * disk, the tables of both grids, the log and the settings.
 */
#include "app/DefaultFolders.h"
#include "app/IniSettingsStore.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "library/Columns.h"
#include "library/Hex.h"
#include "library/LibraryRows.h"
#include "library/RowInfo.h"
#include "options/RecordedArguments.h"
#include "patching/IpsBuilder.h"
#include "support/TestSupport.h"
#include "tests/support/FileDialogAnswerer.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/ui/ThrowawayHome.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/patches/PatchesPanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTableView>
#include <QThread>
#include <QtTest>

using talvik::library::Column;
using talvik::library::RomTable;
using talvik::ui::ShellSession;

namespace {

// Size in bytes of one unit: 32768, so the four-unit games here are 131072 bytes long and "the
// last two units" start at offset 65536.
constexpr int kUnit = 32768;

// Four units with a marked end, so stripping keeps all of them until a patch clears the last
// two; the second unit is marked too, so those two stay.
QByteArray fourUnitGame(const char* title, quint8 seed) {
    talvik::test::RomSpec spec;
    spec.title = title;
    spec.sizeBytes = 4 * kUnit;
    spec.seed = seed;
    QByteArray rom = talvik::test::makeRomWithMarkedEnd(spec);
    talvik::test::markEndAt(rom, 2 * kUnit);
    // The marks change bytes the checksums cover, so this has to come after markEndAt().
    talvik::test::fixChecksums(rom);
    return rom;
}

// `rom` renamed to `title` and its last two units cleared, with fresh checksums: what the patch
// from ipsTurning() makes of it.
QByteArray patchedImage(const QByteArray& rom, const char* title) {
    QByteArray out = rom;
    const QByteArray name(title);
    // The title field is the 15 bytes from 0x134 to 0x142, and places past the name are set to
    // zero. Renaming "OMEGA" to "ZULU" therefore leaves no stray "A" at the end, and the byte at
    // 0x143 keeps its value.
    for (int i = 0; i < 15; ++i) out[0x134 + i] = i < name.size() ? name[i] : '\0';
    for (int i = 2 * kUnit; i < out.size(); ++i) out[i] = '\0';
    talvik::test::fixChecksums(out);
    return out;
}

// The first record carries 0x1C bytes from 0x134 up to and including 0x14F, which takes in the
// title and the checksums in 0x14D to 0x14F. The cleared half is written as two runs of 32768
// bytes because the run length in an IPS record is a 16-bit number, and 65536 would not fit in
// one. The patch fits ROMs that differ from `patched` in these places alone.
QByteArray ipsTurning(const QByteArray& patched) {
    using namespace talvik::patching::test;
    return ipsHeader() + ipsRecord(0x134, patched.mid(0x134, 0x1C)) +
           ipsRun(2 * kUnit, kUnit, '\0') + ipsRun(3 * kUnit, kUnit, '\0') + ipsEnd();
}

// The two checksum bytes at 0x14E and 0x14F, high byte first: 0x12 and 0x34 give the word 0x1234.
// The casts to quint8 keep a byte of 0x80 or more from being sign-extended before it is combined.
QString crcOf(const QByteArray& rom) {
    return talvik::library::HexWord(
        static_cast<quint16>((quint8(rom[0x14E]) << 8) | quint8(rom[0x14F])));
}

// The header checksum byte at 0x14D, in the same hex form as the library's "CC" cell, so the two
// can be compared as text.
QString ccOf(const QByteArray& rom) {
    return talvik::library::HexByte(static_cast<quint8>(rom[0x14D]));
}

// Adds the row without a scan, taking header and length from the file on disk, so the file must be
// written first. The decimal separator is fixed to a point here whatever the locale is. A failed
// QVERIFY leaves this helper and marks the test as failed, but does not return from the calling
// test.
void addToLibrary(RomTable& rows, const QString& path) {
    const talvik::library::RomFileCheck check = talvik::library::CheckRomFile(path);
    QVERIFY(check.isRom);
    talvik::library::AddLibraryRow(
        rows, talvik::library::makeRowInfo(check.header, path, check.length), QLatin1Char('.'));
}

// `name` must be the object name of an action below the library menu: findChild() gives null for
// any other name, and the callers use the result directly.
QAction* libraryAction(ShellSession& session, const char* name) {
    return session.window().menus().library->findChild<QAction*>(QLatin1String(name));
}

// Library rows count from 1 and model rows from 0, so library row 2 is model index 1. The menu
// commands act on this current row.
void makeCurrent(ShellSession& session, int libraryRow) {
    QTableView* grid = session.window().upperTabs().libraryGrid;
    grid->setCurrentIndex(grid->model()->index(libraryRow - 1, 0));
}

// True if one log line contains `text`. The cast is needed to call log() on the const session; the
// lines are just read.
bool logHas(const ShellSession& session, const QString& text) {
    for (const QString& line : const_cast<ShellSession&>(session).log().lines())
        if (line.contains(text)) return true;
    return false;
}

}  // namespace

// The library menu's "Apply IPS-Patch" and "Run in Emulator" inside the real window.
class LibraryMenuTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;
    // Declared after m_home so that it is destroyed first: the session works on files in that
    // folder.
    std::unique_ptr<ShellSession> m_session;

    QString path(const QString& relative) const { return m_home->filePath(relative); }
    // Writes `data` below the home folder, creating missing parent folders, and returns the full
    // path for use in the library or a dialog.
    QString writeIn(const QString& relative, const QByteArray& data) const {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        talvik::test::writeFile(file, data);
        return file;
    }
    // The IPS file chosen in the dialog, and the question before the ROM is rewritten answered
    // with `confirm`; the question's text is kept in m_question.
    void applyFromMenu(const QString& ips, talvik::test::FileDialogAnswerer** seen = nullptr,
                       QMessageBox::StandardButton confirm = QMessageBox::Ok) {
        // Both answerers have to exist before the action is triggered, because the dialogs come up
        // while trigger() is still running.
        auto answer = std::make_unique<talvik::test::FileDialogAnswerer>(ips);
        talvik::test::MessageBoxAnswerer question(confirm);
        libraryAction(*m_session, "ApplyIpsPatchAction")->trigger();
        QVERIFY2(answer->answered(), qPrintable(answer->failure()));
        // value(0) gives an empty string when no question was asked, as after a cancelled file
        // dialog, so a text from an earlier call never lingers.
        m_question = question.texts.value(0);
        // Ownership passes to the caller, who wraps the pointer in a unique_ptr after reading what
        // the dialog showed. Without `seen` the answerer is freed here.
        if (seen) *seen = answer.release();
    }
    QString m_question;

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
        m_session = m_home->startedSession();
        QVERIFY(m_session);
        // The session finishes starting in the event loop, so this waits for it; the tests may
        // then use the tables and menus at once.
        QTRY_VERIFY(m_session->state().ready);
    }
    void cleanup() {
        // Closing comes before destruction. The patch test has already closed its session once to
        // check the settings, so this call must also work on a closed session.
        talvik::ui::test::closeDiscardingList(*m_session);
        m_session.reset();
    }

    // The same patch run under two default locales; `half` is how 0.5 MBit must be written in the
    // grid.
    void applyIpsPatchPatchesTheFileAfterABackupAndUpdatesBothGrids_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("half");
        QTest::newRow("point") << QLocale::c() << "0.5";
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "0,5";
    }
    void applyIpsPatchPatchesTheFileAfterABackupAndUpdatesBothGrids() {
        QFETCH(QLocale, locale);
        QFETCH(QString, half);
        // A default-constructed QLocale is the current default, so this remembers it. The guard
        // puts it back even when a failed check returns early, which keeps the German locale out
        // of the tests that follow.
        const QLocale before;
        QLocale::setDefault(locale);
        const auto restore = qScopeGuard([before] { QLocale::setDefault(before); });
        const QByteArray original = fourUnitGame("ALPHA", 3);
        const QByteArray once = patchedImage(original, "OMEGA");
        // Built on `once`, not on `original`, since the second patch is applied to the file the
        // first one left behind.
        const QByteArray twice = patchedImage(once, "ZULU");
        const QString rom = writeIn(QStringLiteral("my roms/alpha game.gb"), original);
        const QString firstIps = writeIn(QStringLiteral("first ips/omega.ips"), ipsTurning(once));
        const QString secondIps = writeIn(QStringLiteral("second/zulu.ips"), ipsTurning(twice));
        // A palette record for the patched ROM's new key: the patch reads the database again.
        writeIn(QStringLiteral("USER.INI"),
                "OMEGA\r\nCRC:0x" + crcOf(once).toLatin1() + "/0x" + ccOf(once).toLatin1() +
                    "\r\nBGPALETTE:#010203 #040506 #070809 #101112\r\n-\r\n");
        RomTable& library = m_session->library().rows;
        // Another game goes in first so that the patched one is row 2. A command that worked on
        // the first row instead of the current one would be noticed.
        addToLibrary(library, writeIn(QStringLiteral("my roms/other.gb"), fourUnitGame("BETA", 9)));
        addToLibrary(library, rom);
        auto& list = m_session->multiRomTab().list();
        // Library row 2 becomes entry 1 of the MultiROM list, which is why later checks compare
        // row 2 of one table with row 1 of the other.
        QVERIFY(list.AddFromLibrary(2, true));
        // A patch made for the unpatched ROM: the patched one has another key.
        m_session->patchesPanel().addPatch();
        QCOMPARE(m_session->patchesPanel().editor().lines().size(), std::size_t(1));
        const QString spaceBefore = list.spaceDisplay().romText;
        m_session->patchesPanel().setIpsStartDir(path(QStringLiteral("my roms")));
        makeCurrent(*m_session, 2);

        talvik::test::FileDialogAnswerer* first = nullptr;
        applyFromMenu(firstIps, &first);
        std::unique_ptr<talvik::test::FileDialogAnswerer> firstOwned(first);
        QCOMPARE(first->openedIn, path(QStringLiteral("my roms")));
        QCOMPARE(m_question, QStringLiteral("Apply \"omega.ips\" to \"") + rom +
                                 QStringLiteral("\"? The ROM file is rewritten with the patch. "
                                                "The ROM as it is now is kept as \"") +
                                 path(QStringLiteral("backup/alpha game.gb")) +
                                 QStringLiteral("\"."));
        QVERIFY(logHas(*m_session, QStringLiteral("IPS-Patch \"omega.ips\" applied to \"") + rom +
                                       QStringLiteral("\"; the unpatched ROM is kept as \"") +
                                       path(QStringLiteral("backup/alpha game.gb")) +
                                       QStringLiteral("\".")));
        QCOMPARE(talvik::test::readFile(rom), once);
        // The backup must hold the bytes from before the patch, byte for byte.
        QCOMPARE(talvik::test::readFile(path(QStringLiteral("backup/alpha game.gb"))), original);
        QCOMPARE(library.cell(2, Column::Title).trimmed(), QStringLiteral("OMEGA"));
        QCOMPARE(library.cell(2, Column::Crc), crcOf(once));
        QCOMPARE(library.cell(2, Column::Cc), ccOf(once));
        // The file keeps its four units, but the last two are now blank and the mark at the end of
        // the second unit stops the stripping there. The size shown is therefore 65536 bytes,
        // which is 524288 bits or 0.5 MBit. The row was added with a point as separator, so "0,5"
        // proves that the patch wrote the cell anew.
        QCOMPARE(library.listEntry(2).sizeBytes, QString::number(2 * kUnit));
        QCOMPARE(library.cell(2, Column::MBit), half);
        QCOMPARE(library.listEntry(2).bgPalette, QStringLiteral("#010203 #040506 #070809 #101112"));
        // The other library row is untouched.
        QCOMPARE(library.cell(1, Column::Title).trimmed(), QStringLiteral("BETA"));
        const RomTable& entries = m_session->multiRomTab().entries();
        // The entry in the MultiROM list has to follow the library row, or the list would go on
        // showing the unpatched game.
        for (const Column column : {Column::Title, Column::MBit, Column::Crc, Column::Cc})
            QCOMPARE(entries.cell(1, column), library.cell(2, column));
        QCOMPARE(entries.listEntry(1).sizeBytes, QString::number(2 * kUnit));
        QVERIFY(list.spaceDisplay().romText != spaceBefore);
        QVERIFY(m_session->patchesPanel().editor().lines().empty());
        QVERIFY(m_session->patchesPanel().editor().caption().contains(QStringLiteral("OMEGA")));
        // The grid shows the new title.
        QTableView* grid = m_session->window().upperTabs().libraryGrid;
        // Searches the whole row for the title, so the check holds in whatever order the columns
        // stand. Model row 1 is library row 2.
        bool shown = false;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            shown |= grid->model()->index(1, column).data().toString().trimmed() == "OMEGA";
        QVERIFY(shown);
        QCOMPARE(m_session->patchesPanel().ipsStartDir(), path(QStringLiteral("first ips")));

        // The second patch: its dialog opens where the first file was; a second backup.
        talvik::test::FileDialogAnswerer* second = nullptr;
        applyFromMenu(secondIps, &second);
        std::unique_ptr<talvik::test::FileDialogAnswerer> secondOwned(second);
        QCOMPARE(second->openedIn, path(QStringLiteral("first ips")));
        // "alpha game.gb" is taken by the first backup, so the number 2 is put before the
        // extension for the next one.
        QVERIFY(m_question.endsWith(path(QStringLiteral("backup/alpha game2.gb")) + "\"."));
        QCOMPARE(talvik::test::readFile(rom), twice);
        QCOMPARE(talvik::test::readFile(path(QStringLiteral("backup/alpha game.gb"))), original);
        // Each backup holds the ROM as it was just before its own patch: the first the original,
        // the second the result of the first patch.
        QCOMPARE(talvik::test::readFile(path(QStringLiteral("backup/alpha game2.gb"))), once);
        QCOMPARE(library.cell(2, Column::Title).trimmed(), QStringLiteral("ZULU"));
        QCOMPARE(m_session->patchesPanel().ipsStartDir(), path(QStringLiteral("second")));
        // The folder is kept for the next run.
        talvik::ui::test::closeDiscardingList(*m_session);
        // A new store reads the settings file itself, so the check sees what is on disk after
        // closing and not a value the session holds in memory.
        QCOMPARE(talvik::IniSettingsStore(m_home->paths().settingsFile())
                     .stringValue(talvik::mainKey(), "IPS_dir"),
                 std::optional<QString>(path(QStringLiteral("second"))));
    }

    // Two ways for the patch to fail after the file has been chosen: the backup cannot be written,
    // or there is no ROM left to read.
    void aFailedPatchLeavesTheRomAndTheRowsAsTheyWere_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("backup folder blocked") << QStringLiteral("backup");
        QTest::newRow("ROM gone") << QStringLiteral("rom");
    }
    void aFailedPatchLeavesTheRomAndTheRowsAsTheyWere() {
        QFETCH(QString, fault);
        const QByteArray original = fourUnitGame("ALPHA", 5);
        const QString rom = writeIn(QStringLiteral("roms/alpha.gb"), original);
        const QString ips =
            writeIn(QStringLiteral("alpha.ips"), ipsTurning(patchedImage(original, "OMEGA")));
        RomTable& library = m_session->library().rows;
        addToLibrary(library, rom);
        QVERIFY(m_session->multiRomTab().list().AddFromLibrary(1, true));
        // Taken before the fault is set up, so that both tables can be compared with their state
        // before the command.
        const auto libraryBefore = library.cells(1);
        const auto libraryListBefore = library.listEntry(1);
        const auto entryBefore = m_session->multiRomTab().entries().cells(1);
        if (fault == QLatin1String("backup")) {
            // The folder has to go before a file can take its name. With that file in place no
            // backup folder can be created, and the ROM must then stay unpatched.
            QVERIFY(QDir(path(QStringLiteral("backup"))).removeRecursively());
            writeIn(QStringLiteral("backup"), "a file where the folder should be");
        } else {
            // The row was added while the file still existed, so the library now points to a file
            // that is gone.
            QVERIFY(QFile::remove(rom));
        }
        makeCurrent(*m_session, 1);

        applyFromMenu(ips);
        QCOMPARE(library.cells(1), libraryBefore);
        QCOMPARE(library.listEntry(1), libraryListBefore);
        QCOMPARE(m_session->multiRomTab().entries().cells(1), entryBefore);
        if (fault == QLatin1String("backup"))
            QCOMPARE(talvik::test::readFile(rom), original);
        else
            QVERIFY(!QFileInfo::exists(rom));
        // The failure has to be told in the log, since neither the rows nor the files show it.
        QVERIFY(logHas(*m_session, QStringLiteral("ERROR")));
    }

    // Leaving the file dialog without a file must stop the command before the backup, and the
    // start folder must stay where it was.
    void aCancelledDialogChangesNothing() {
        const QByteArray original = fourUnitGame("ALPHA", 7);
        const QString rom = writeIn(QStringLiteral("roms/alpha.gb"), original);
        addToLibrary(m_session->library().rows, rom);
        m_session->patchesPanel().setIpsStartDir(path(QStringLiteral("roms")));
        makeCurrent(*m_session, 1);
        applyFromMenu(QString());
        QCOMPARE(talvik::test::readFile(rom), original);
        QVERIFY(QDir(path(QStringLiteral("backup"))).isEmpty());
        QCOMPARE(m_session->patchesPanel().ipsStartDir(), path(QStringLiteral("roms")));
    }

    // A folder stored by another run (or another system) that is gone: the dialog opens in the
    // desktop folder, or the home folder, not wherever the program happens to run.
    void aStoredFolderThatIsGoneOpensTheDefaultFolder() {
        addToLibrary(m_session->library().rows,
                     writeIn(QStringLiteral("roms/alpha.gb"), fourUnitGame("ALPHA", 7)));
        makeCurrent(*m_session, 1);
        // The first folder was never created below the home folder, the second is a path in
        // Windows form. Both must lead to the same default folder.
        for (const QString& gone :
             {path(QStringLiteral("gone")), QStringLiteral("c:\\windows\\desktop")}) {
            m_session->patchesPanel().setIpsStartDir(gone);
            talvik::test::FileDialogAnswerer* seen = nullptr;
            applyFromMenu(QString(), &seen);
            // Frees the answerer at the end of this round, before the next one creates its own.
            std::unique_ptr<talvik::test::FileDialogAnswerer> owned(seen);
            QCOMPARE(seen->openedIn, QDir(talvik::defaultDialogFolder()).absolutePath());
        }
    }

    void cancellingTheQuestionLeavesTheRomAndMakesNoBackup() {
        const QByteArray original = fourUnitGame("ALPHA", 8);
        const QString rom = writeIn(QStringLiteral("roms/alpha.gb"), original);
        const QString ips =
            writeIn(QStringLiteral("alpha.ips"), ipsTurning(patchedImage(original, "OMEGA")));
        addToLibrary(m_session->library().rows, rom);
        makeCurrent(*m_session, 1);
        // The file is chosen but the question is refused. The question therefore has to come
        // before the backup: an empty backup folder and a log without "IPS-Patch" show that
        // nothing had begun.
        applyFromMenu(ips, nullptr, QMessageBox::Cancel);
        QVERIFY(m_question.startsWith(QStringLiteral("Apply \"alpha.ips\" to ")));
        QCOMPARE(talvik::test::readFile(rom), original);
        QVERIFY(QDir(path(QStringLiteral("backup"))).isEmpty());
        QVERIFY(!logHas(*m_session, QStringLiteral("IPS-Patch")));
        QCOMPARE(m_session->library().rows.cell(1, Column::Title).trimmed(),
                 QStringLiteral("ALPHA"));
    }

    void noPatchIsOfferedWhileTheLibraryIsScanned() {
        const QByteArray original = fourUnitGame("ALPHA", 8);
        const QString rom = writeIn(QStringLiteral("roms/alpha.gb"), original);
        const QString ips =
            writeIn(QStringLiteral("alpha.ips"), ipsTurning(patchedImage(original, "OMEGA")));
        addToLibrary(m_session->library().rows, rom);
        makeCurrent(*m_session, 1);
        // Set by hand, with no scan running, so the state lasts exactly until it is cleared below.
        m_session->library().scanRunning = true;
        {
            // The inner block ends this answerer before applyFromMenu() creates another, so the
            // two never wait for a dialog at the same time.
            talvik::test::FileDialogAnswerer answer(ips);
            libraryAction(*m_session, "ApplyIpsPatchAction")->trigger();
            QVERIFY(!answer.cameUp());
        }
        m_session->library().scanRunning = false;
        QCOMPARE(talvik::test::readFile(rom), original);
        QVERIFY(QDir(path(QStringLiteral("backup"))).isEmpty());
        // Once the scan is over the same command patches.
        applyFromMenu(ips);
        QCOMPARE(talvik::test::readFile(rom), patchedImage(original, "OMEGA"));
    }

    // Both settings must give the same result, because the recorded arguments are compared as a
    // list: quotes must not turn up as part of the path.
    void runInEmulatorStartsTheEmulatorWithTheCurrentRowsFile_data() {
        QTest::addColumn<bool>("quotes");
        QTest::newRow("quotes on") << true;
        QTest::newRow("quotes off") << false;
    }
    void runInEmulatorStartsTheEmulatorWithTheCurrentRowsFile() {
        QFETCH(bool, quotes);
        talvik::Settings& settings = m_session->startup().settings();
        settings.emulator = path(QStringLiteral("emu dir/emulator"));
        settings.EmuQuotes = quotes;
        QVERIFY(QDir().mkpath(path(QStringLiteral("emu dir"))));
        const QString record = path(QStringLiteral("record"));
        QVERIFY(talvik::options::test::installArgumentRecorder(settings.emulator, record));
        RomTable& library = m_session->library().rows;
        addToLibrary(library,
                     writeIn(QStringLiteral("my roms/first game.gb"), fourUnitGame("FIRST", 1)));
        // Spaces, a semicolon and "$(...)" would be split or expanded if the command went through
        // a shell. The path has to arrive as one unchanged argument.
        const QString second = writeIn(QStringLiteral("my roms/second game; $(touch x).gb"),
                                       fourUnitGame("SECOND", 2));
        addToLibrary(library, second);
        makeCurrent(*m_session, 2);

        libraryAction(*m_session, "RunInEmulatorAction")->trigger();
        const std::optional<QStringList> args =
            talvik::options::test::waitForRecordedArguments(record);
        // The emulator is a separate process, so its record turns up some time after trigger(). No
        // value means that it did not appear while waiting.
        QVERIFY2(args.has_value(), "the stand-in emulator never ran");
        QCOMPARE(*args, QStringList{second});
    }

    // Without a ROM nothing happens; with an emulator that is gone a box says why nothing
    // happens. (Without one chosen the game window plays the ROM.)
    void runInEmulatorWithoutARowOrEmulator_data() {
        // An empty `told` means that no message box may appear; otherwise it is a part of the text
        // the box must show.
        QTest::addColumn<bool>("hasRow");
        QTest::addColumn<QString>("emulator");
        QTest::addColumn<QString>("told");
        QTest::newRow("empty library") << false << "present" << QString();
        QTest::newRow("emulator deleted") << true << "deleted"
                                          << " does not exist. Choose";
    }
    void runInEmulatorWithoutARowOrEmulator() {
        QFETCH(bool, hasRow);
        QFETCH(QString, emulator);
        QFETCH(QString, told);
        talvik::Settings& settings = m_session->startup().settings();
        settings.emulator = path(QStringLiteral("emulator"));
        const QString record = path(QStringLiteral("record"));
        QVERIFY(talvik::options::test::installArgumentRecorder(settings.emulator, record));
        // Removed after installing, so the setting names a program that is no longer there.
        if (emulator == QLatin1String("deleted")) QVERIFY(QFile::remove(settings.emulator));
        if (hasRow) {
            addToLibrary(m_session->library().rows,
                         writeIn(QStringLiteral("game.gb"), fourUnitGame("GAME", 4)));
            makeCurrent(*m_session, 1);
        }
        talvik::test::MessageBoxAnswerer box(QMessageBox::Ok);
        libraryAction(*m_session, "RunInEmulatorAction")->trigger();
        if (told.isEmpty()) {
            QVERIFY(box.texts.isEmpty());
        } else {
            QVERIFY2(box.answered(), qPrintable(box.failure()));
            QCOMPARE(box.texts.size(), 1);
            QVERIFY2(box.texts.first().contains(told), qPrintable(box.texts.first()));
        }
        // A wrongly started emulator would need a moment to write its record. Without this pause
        // the check could pass before the file appeared.
        QThread::msleep(300);
        QVERIFY(!QFileInfo::exists(record));
    }
};

QTEST_MAIN(LibraryMenuTest)
#include "LibraryMenuTest.moc"
