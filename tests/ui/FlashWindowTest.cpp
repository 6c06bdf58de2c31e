/*
 * Drives the main window's "Flash MultiROM" buttons against a virtual cartridge kept in a folder,
 * and checks what the user sees and what the cartridge ends up holding. A test prepares the card,
 * starts a ShellSession, waits for the link, fills the list and clicks. It then waits for the
 * outcome's line in the log while the event loop runs the job. Message boxes are taken by
 * answerers armed before the click, since a box would otherwise hold the test up. Where the
 * cartridge's contents matter, the session is closed first and the folder is read afterwards,
 * directly or through talvik-cli.
 */
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "link/XChangerLink.h"
#include "link/sim/CartridgeFolder.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "multirom/MultiRomList.h"
#include "support/TestSupport.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "ui/LowerPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/OptionsWiring.h"
#include "ui/RightColumn.h"
#include "ui/ShellSession.h"
#include "ui/options/OptionsDialog.h"

#include "tests/ui/ThrowawayHome.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

using talvik::link::sim::CartKind;
using talvik::ui::ShellSession;

// Needed for the CartKind column of the data table; it must come before the first addColumn or
// QFETCH of that type.
Q_DECLARE_METATYPE(talvik::link::sim::CartKind)

namespace {

using Repeat = talvik::test::DialogAnswerer::Repeat;

// One flash bank in bytes. The gauge, the "banks" in the log and readBack all count in this unit.
constexpr int kBank = 16384;

// What the window showed while a job ran: its titles and the gauge's positions, and the image
// that was being flashed, copied while it still existed.
struct JobWatch {
    // In the order they were set, so after a finished job the last entry is the title the window
    // returned to.
    QStringList titles;
    // valueChanged fires only when the position differs from the one before, so there are no
    // repeats in a row.
    QList<int> gauge;
    // Empty until the gauge first moves; watchJob takes emptiness to mean that the image has not
    // been built yet.
    QByteArray image;
};

}  // namespace

// "Flash MultiROM" through the window's own buttons, over the virtual cartridge of
// `talvik --simulate=DIR`.
class FlashWindowTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;

    // The window gets this folder through --simulate and talvik-cli through "sim:", so both work
    // on the same cartridge.
    QString cartDir() const { return m_home->filePath(QStringLiteral("cart")); }
    QString tempDir() const { return m_home->filePath(QStringLiteral("temp")); }

    std::unique_ptr<ShellSession> startWindow(CartKind kind, QStringList arguments) {
        // The card is created before the session starts, so that it is there for the first scan. A
        // failure is only logged here; the test then fails at a later check.
        if (QDir().mkpath(cartDir())) {
            QString error;
            if (!talvik::link::sim::CartridgeFolder(cartDir()).create(kind, {}, {}, &error))
                qWarning() << error;
        }
        return m_home->startedSession(arguments);
    }
    std::unique_ptr<ShellSession> startSimulated(CartKind kind, QStringList more = {}) {
        return startWindow(kind, QStringList{QStringLiteral("--simulate=") + cartDir()} + more);
    }
    // The start is through and the scan has found the simulated X-Changer.
    static void waitUntilLinked(ShellSession& session) {
        // A failed QTRY_VERIFY returns from this helper only, not from the test. Callers therefore
        // check QTest::currentTestFailed() right after the call.
        QTRY_VERIFY_WITH_TIMEOUT(session.state().ready, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);
    }

    static bool addGames(ShellSession& session, const QStringList& paths) {
        // Stops at the first file that is refused. sharedRom gives an empty path without the
        // corpus, which counts as a failure here; an empty list succeeds.
        for (const QString& path : paths)
            if (path.isEmpty() || !session.multiRomTab().list().AddFile(path, true)) return false;
        return true;
    }

    // Follows a job in the window; the image is copied at the first bank.
    // Watches the title and the gauge; the image is the one the builder makes of the list when
    // the job starts, taken from the core, as the job keeps its own in memory.
    void watchJob(ShellSession& session, JobWatch& watch) {
        QWidget& window = session.window();
        // The window is the context object, so the connection ends with it. `watch` is captured by
        // reference and must outlive the session, which is why the tests declare it outside the
        // session's block.
        QObject::connect(&window, &QWidget::windowTitleChanged, &window,
                         [&watch](const QString& title) { watch.titles << title; });
        QObject::connect(
            session.window().rightColumn().gauge, &QProgressBar::valueChanged, &window,
            [this, &session, &watch](int value) {
                watch.gauge << value;
                // Every position is recorded, but the image is built only at the first one, while
                // the list and the settings are still those the job began with.
                if (!watch.image.isEmpty()) return;
                talvik::NullEventPump pump;
                talvik::ManualTickSource ticks;
                // A log, a pump and a clock of its own keep this second build out of the window's
                // log, whose lines the tests compare.
                talvik::Log quiet(ticks, pump);
                talvik::multirom::BuildMultiRomImageInMemory(
                    {session.multiRomTab().list().entries(),
                     talvik::multirom::MenuSettingsOf(session.startup().settings()),
                     m_home->filePath(QStringLiteral("talvikmenu.gbc")), session.patches(), quiet},
                    watch.image);
            });
    }

    // A link under the name the image once had in the temporary folder, to a file of someone
    // else's: the job must neither follow it nor be stopped by it.
    QString plantLink(const QString& folder) {
        const QString victim = m_home->filePath(QStringLiteral("victim.dat"));
        talvik::test::writeFile(victim, "someone else's file");
        // The link is planted before the job runs. The victim's path is returned so that the test
        // can check afterwards that its contents are unchanged.
        QFile::link(victim, folder + QStringLiteral("/talvik.gbc"));
        return victim;
    }

    // The virtual cartridge's flash as `talvik-cli read` gives it.
    QByteArray readBack(int banks) {
        const QString out = m_home->filePath(QStringLiteral("read-back.bin"));
        const talvik::test::CliRun run = talvik::test::runTalvikCli(
            {QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("sim:") + cartDir(),
             QStringLiteral("--banks"), QString::number(banks), QStringLiteral("-o"), out});
        // Only a warning, as the tool's error text explains the failure best. If no output file
        // was written, readFile throws next.
        if (run.exitCode != 0) qWarning() << run.errText();
        return talvik::test::readFile(out);
    }

    static QStringList logged(ShellSession& session) {
        // With bullet and time cut off, whole lines can be compared. contains() on this list
        // matches a complete line; searching for a part needs join() or filter().
        return talvik::test::logMessages(session.log().lines());
    }

private Q_SLOTS:
    void init() {
        // A new home for each data row, so settings, cartridge and list files do not carry over
        // from one to the next.
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
        // A quick scan, so the X-Changer is found soon after the start.
        m_home->writeSettings("[TALVIK]\n\"ScanInterval\"=dword:00000064\n");
        QVERIFY(QDir().mkpath(tempDir()));
        // The built menu ROM, where the program looks first.
        QVERIFY(QFile::copy(QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"),
                            m_home->filePath(QStringLiteral("talvikmenu.gbc"))));
    }

    void flashMultiRomWritesTheListImageIntoTheCartridge_data() {
        QTest::addColumn<CartKind>("kind");
        QTest::addColumn<QStringList>("games");
        QTest::addColumn<bool>("ownTempDir");  // false: the stored default of another system
        QTest::newRow("4 MBit, three small games")
            << CartKind::Flash4M
            << QStringList{"geometrix.gbc", "heirs of nyx.gb", "hwtest-halt-bug.gbc"} << true;
        // With TempDir left at its stored default, the job has to manage with a folder name that
        // means nothing on this system. A later check makes sure that no file named after it
        // appears.
        QTest::newRow("64 MBit, four games, default temporary folder")
            << CartKind::Flash64M
            << QStringList{"aevilia.gbc", "back-to-color.gbc", "sange-excindo.gb", "pog8.gb"}
            << false;
    }

    void flashMultiRomWritesTheListImageIntoTheCartridge() {
        TALVIK_QREQUIRE_CORPUS();
        QFETCH(CartKind, kind);
        QFETCH(QStringList, games);
        QFETCH(bool, ownTempDir);
        QStringList paths;
        for (const QString& game : games) paths << talvik::test::sharedRom(game);

        // Declared outside the session's block because the image is compared with the cartridge
        // after the session is gone.
        JobWatch watch;
        int banks = 0;
        {
            auto session = startSimulated(kind);
            QVERIFY(session);
            waitUntilLinked(*session);
            if (QTest::currentTestFailed()) return;
            if (ownTempDir) session->startup().settings().TempDir = tempDir();
            // The system's temporary folder, but one of this run's own: another copy of this
            // test running at the same time would write the same image file there.
            const QByteArray systemTemp = qgetenv("TMPDIR");
            // A failing QVERIFY returns from the test at once, so only a scope guard gets the
            // variable back on every way out.
            const auto restoreTemp = qScopeGuard([systemTemp] { qputenv("TMPDIR", systemTemp); });
            if (!ownTempDir) {
                const QString systemLike = m_home->filePath(QStringLiteral("system temp"));
                QVERIFY(QDir().mkpath(systemLike));
                qputenv("TMPDIR", QFile::encodeName(systemLike));
            }
            // Asked for only now because QDir::tempPath() follows TMPDIR, which may just have been
            // changed.
            const QString imageDir = ownTempDir ? tempDir() : QDir::tempPath();
            const QString victim = plantLink(imageDir);
            QVERIFY(addGames(*session, paths));
            watchJob(*session, watch);
            // No box is expected. If one does come up it is answered, so the job is not held up,
            // and its text makes the check below fail with a readable reason.
            talvik::test::MessageBoxAnswerer boxes(QMessageBox::Ok, Repeat::Every);

            const QString restingTitle = session->window().windowTitle();
            QToolButton* button = session->window().lowerTabs().flashMultiRom;
            QVERIFY(button->isVisible() && button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
            // The click only sets the job going as far as this test relies on it; the log line
            // marks its end. On a timeout the whole log is printed.
            QTRY_VERIFY2_WITH_TIMEOUT(
                logged(*session).contains(QStringLiteral("MultiROM flashed OK")),
                qPrintable(logged(*session).join('\n')), 30000);
            QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
            QCOMPARE(talvik::test::readFile(victim), QByteArray("someone else's file"));
            // The planted link must be the only entry: the job neither removed it nor left a file
            // of its own behind.
            QCOMPARE(
                QDir(imageDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                QStringList{QStringLiteral("talvik.gbc")});
            QVERIFY(!QFileInfo::exists(QStringLiteral("c:\\talvik.gbc")));

            const QRegularExpression flashing(
                QStringLiteral("^Flashing \"talvik.gbc\" : (\\d+) bytes \\((\\d+) banks\\)$"));
            QRegularExpressionMatch match;
            // Runs through all lines and keeps the last match; the two numbers in it are the basis
            // for the checks that follow.
            for (const QString& line : logged(*session))
                if (const auto m = flashing.match(line); m.hasMatch()) match = m;
            QVERIFY(match.hasMatch());
            const int bytes = match.captured(1).toInt();
            banks = match.captured(2).toInt();
            // The line must agree with itself: 8 banks, for example, go with 131072 bytes. The
            // next check also makes the number of banks even, as 32768 bytes are two banks.
            QCOMPARE(banks * kBank, bytes);
            QCOMPARE(bytes % 32768, 0);

            // What the window showed: every bank's percentage in the title, then the plain one.
            const QProgressBar* gauge = session->window().rightColumn().gauge;
            // The gauge runs one past the number of banks, so a job of 8 banks ends at 9. Bank n,
            // counted from 0, is being written at position n + 1.
            QCOMPARE(gauge->maximum(), banks + 1);
            QCOMPARE(gauge->value(), banks + 1);
            QCOMPARE(session->window().rightColumn().progressLabel->text(),
                     QStringLiteral("MultiROM flashed OK"));
            // The virtual cartridge is named beside the progress, and in the log of the job.
            const QString virtualNote =
                QStringLiteral(" - virtual cartridge in ") + QDir::toNativeSeparators(cartDir());
            QVERIFY(restingTitle.endsWith(virtualNote));
            QVERIFY(logged(*session).contains(QStringLiteral("This is the virtual cartridge in ") +
                                              QDir::toNativeSeparators(cartDir()) +
                                              QStringLiteral(", not one in an X-Changer.")));
            QVERIFY(
                watch.titles.contains(QStringLiteral("Flashing ... 0 % - TALVIK") + virtualNote));
            QCOMPARE(watch.titles.last(), restingTitle);
            // The note holds a folder path, which may contain characters special to a regular
            // expression, hence the escape.
            const QRegularExpression title(QStringLiteral("^Flashing \\.\\.\\. (\\d+) % - TALVIK") +
                                           QRegularExpression::escape(virtualNote) +
                                           QLatin1Char('$'));
            int lastPercent = -1;
            // The last title is the resting one, checked above, and is left out. All the others
            // must be progress titles whose percentage never falls; equal neighbours are allowed.
            for (const QString& shown : watch.titles.mid(0, watch.titles.size() - 1)) {
                const auto m = title.match(shown);
                QVERIFY2(m.hasMatch(), qPrintable(shown));
                QVERIFY(m.captured(1).toInt() >= lastPercent);
                lastPercent = m.captured(1).toInt();
            }
            // The title goes from the last percentage below 100 straight back to the resting one.
            QVERIFY(lastPercent < 100);
            QCOMPARE(session->window().windowTitle(), restingTitle);
            // At least one gauge movement for each bank, so the window was kept up to date during
            // the job and not only at its end.
            QVERIFY(watch.gauge.size() >= banks);

            // The built image may be longer than what was flashed, because fill at its end is
            // stripped before writing.
            QVERIFY(watch.image.size() >= bytes);
            // What the strip left out is fill only, and the cartridge holds it as erased flash.
            QVERIFY(watch.image.mid(bytes).count('\xFF') == watch.image.size() - bytes);
            talvik::ui::test::closeDiscardingList(*session);
        }
        // Asks for as many banks as the whole built image has, not just the flashed ones. The
        // stripped tail is thus compared too, and it matches because erased flash reads as 0xFF.
        const QByteArray cartridge = readBack(int(watch.image.size() / kBank));
        QCOMPARE(cartridge.size(), watch.image.size());
        QVERIFY2(cartridge == watch.image, "the cartridge holds the image");
    }

    void ctrlCStopsTheJobBetweenBanks() {
        TALVIK_QREQUIRE_CORPUS();
        JobWatch watch;
        {
            auto session = startSimulated(CartKind::Flash4M);
            QVERIFY(session);
            waitUntilLinked(*session);
            if (QTest::currentTestFailed()) return;
            session->startup().settings().TempDir = tempDir();
            QVERIFY(addGames(*session, {talvik::test::sharedRom("aevilia.gbc"),
                                        talvik::test::sharedRom("back-to-color.gbc")}));
            watchJob(*session, watch);
            const QString restingTitle = session->window().windowTitle();
            // The keys go in while bank 3 (gauge position 4) is being written.
            QObject::connect(
                session->window().rightColumn().gauge, &QProgressBar::valueChanged,
                &session->window(), [&session](int value) {
                    // Position 4 stands for bank 3, so the job should finish that bank and stop
                    // with banks 0 to 3 written.
                    if (value != 4) return;
                    QWidget* window = &session->window();
                    // Posted, not sent: the key is handled when the job next lets events through,
                    // not in the middle of the gauge's own signal. The event queue takes ownership
                    // of the event, hence the plain `new`.
                    QCoreApplication::postEvent(
                        window, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier));
                    QCoreApplication::postEvent(
                        window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier));
                });
            // This test uses the button on the compact strip, while the others click the one on
            // the lower tabs.
            QTest::mouseClick(session->window().compactStrip().flashMultiRom, Qt::LeftButton);
            QTRY_VERIFY(
                logged(*session).contains(QStringLiteral("Flash-process aborted by user.")));
            QVERIFY(!logged(*session).contains(QStringLiteral("MultiROM flashed OK")));
            QCOMPARE(session->window().rightColumn().progressLabel->text(),
                     QStringLiteral("Abort by user"));
            // The request must be cleared once it has been served, or it would still stand when
            // the next job starts.
            QVERIFY(!session->state().abortRequested);
            QCOMPARE(session->window().windowTitle(), restingTitle);
            talvik::ui::test::closeDiscardingList(*session);
        }
        // The image must reach beyond bank 4. Otherwise an erased bank 4 would prove nothing, as
        // there would have been no data for it.
        QVERIFY(watch.image.size() > 5 * kBank);
        const QByteArray cartridge = readBack(5);
        // The first 4 banks, 65536 bytes, hold the image, and the fifth is still erased: the stop
        // fell between banks and left none half written.
        QVERIFY(cartridge.left(4 * kBank) == watch.image.left(4 * kBank));
        QVERIFY(cartridge.mid(4 * kBank) == QByteArray(kBank, '\xFF'));
    }

    void refusedJobsShowTheirDialogs_data() {
        QTest::addColumn<int>("cart");  // a CartKind, or -1 for no X-Changer at all
        QTest::addColumn<QStringList>("games");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("empty list")
            << int(CartKind::Flash16M) << QStringList{} << "FLASH ERROR: No ROMS selected."
            << "ERROR: No ROMs selected.";
        QTest::newRow("too big for 4 MBit")
            << int(CartKind::Flash4M) << QStringList{"europa-rescue.gb"}
            << "FLASH ERROR: MultiROM doesn't fit on cart"
            << "ERROR: MultiROM is too big.";
        // Uses the largest card of this table, so that the size limit does not refuse the list
        // before the SRAM is counted.
        QTest::newRow("too much SRAM")
            << int(CartKind::Flash64M)
            << QStringList{"+save-a", "+save-b", "+save-c", "+save-d", "+save-e"}
            << "FLASH ERROR: Too much SRAM used."
            << "ERROR: Too much SRAM in use.";
        QTest::newRow("no flash card") << int(CartKind::None) << QStringList{"geometrix.gbc"}
                                       << "FLASH ERROR: No Flashcart inserted."
                                       << "ERROR: No Flashcart inserted.";
        QTest::newRow("no X-Changer")
            << -1 << QStringList{"geometrix.gbc"} << "FLASH ERROR: X-Changer not enabled."
            << "ERROR: X-Changet not enabled.";
    }

    void refusedJobsShowTheirDialogs() {
        TALVIK_QREQUIRE_CORPUS();
        QFETCH(int, cart);
        QFETCH(QStringList, games);
        QFETCH(QString, logLine);
        QFETCH(QString, dialog);
        QStringList paths;
        for (const QString& game : games) {
            // A leading "+" marks a game made here instead of taken from the corpus: "+save-a"
            // becomes "save-a.gb" with the title "SAVE-A".
            if (!game.startsWith(QLatin1Char('+'))) {
                paths << talvik::test::sharedRom(game);
                continue;
            }
            // A game with a 32 KB save of its own: five of them need 20 banks of 8 KB.
            talvik::test::RomSpec spec;
            spec.title = game.mid(1).toUpper().toLatin1();
            spec.cartType = 0x1B;
            spec.ramSize = 0x03;
            spec.sizeBytes = 65536;
            // Has to agree with sizeBytes: the header's size is 32768 shifted left by this value,
            // and 32768 << 1 is 65536.
            spec.romSize = 0x01;
            // The names differ only in their last letter, so the seeds do too: "+save-a" gives 7 +
            // 97 = 104 and "+save-e" gives 108.
            spec.seed = quint8(game.size() + game.back().unicode());
            paths << m_home->filePath(game.mid(1) + QStringLiteral(".gb"));
            // The marked end keeps stripping from shortening the game, so it goes into the list at
            // its full 64 KB.
            talvik::test::writeFile(paths.last(), talvik::test::makeRomWithMarkedEnd(spec));
        }

        std::unique_ptr<ShellSession> session;
        if (cart < 0) {
            // No port named and none that answers: the link stays disabled.
            session = startWindow(CartKind::None, {});
            QVERIFY(session);
            QTRY_VERIFY(session->state().ready);
            // There is no event to wait for when nothing is found, so the scan is simply given
            // some time before the link is checked to be still disabled.
            QTest::qWait(100);
            QVERIFY(!session->xChanger().enabled());
        } else {
            session = startSimulated(CartKind(cart));
            QVERIFY(session);
            waitUntilLinked(*session);
            if (QTest::currentTestFailed()) return;
        }
        session->startup().settings().TempDir = tempDir();
        QVERIFY(addGames(*session, paths));

        talvik::test::MessageBoxAnswerer boxes(QMessageBox::Ok, Repeat::Every);
        QTest::mouseClick(session->window().lowerTabs().flashMultiRom, Qt::LeftButton);
        // Compares the complete list, so a second box or a different text would fail as well.
        QTRY_COMPARE(boxes.texts, QStringList{dialog});
        QVERIFY2(boxes.answered(), qPrintable(boxes.failure()));
        QVERIFY(logged(*session).contains(logLine));
        // Joined first because the word is looked for anywhere in a line. A refused job must not
        // get as far as announcing the flash.
        QVERIFY(!logged(*session).join('\n').contains(QStringLiteral("Flashing")));
        // The refusal comes before anything is written to the temporary folder.
        QVERIFY(QDir(tempDir()).isEmpty());
        talvik::ui::test::closeDiscardingList(*session);
    }

    // The option in the dialog decides whether a second flash of the same list reads the
    // cartridge first and leaves it alone, or writes it whole again.
    void writeOnlyChangedOptionDecidesWhatTheNextFlashWrites() {
        if (talvik::test::sharedRomsDir().isEmpty()) QSKIP("shared ROM corpus not present");
        auto session = startSimulated(CartKind::Flash4M);
        QVERIFY(session);
        waitUntilLinked(*session);
        if (QTest::currentTestFailed()) return;
        session->startup().settings().TempDir = tempDir();
        // The question before a flash over the cartridge is another test's.
        session->startup().settings().AskBeforeFlash = false;
        QVERIFY(addGames(*session, {talvik::test::sharedRom("geometrix.gbc")}));
        talvik::test::MessageBoxAnswerer boxes(QMessageBox::Ok, Repeat::Every);
        // The lines of one click on "Flash MultiROM", from "Flashing" to the outcome.
        auto flashOnce = [&]() -> QStringList {
            // Without this the "flashed OK" of the previous round would end the wait below at
            // once.
            session->log().clear();
            QTest::mouseClick(session->window().lowerTabs().flashMultiRom, Qt::LeftButton);
            if (!QTest::qWaitFor(
                    [&] {
                        return logged(*session).contains(QStringLiteral("MultiROM flashed OK"));
                    },
                    30000))
                return {};
            // Keeps the comparison's summary, if there is one, and the outcome. After a timeout
            // the list is empty, so the callers' size checks fail.
            return logged(*session).filter(QRegularExpression(QStringLiteral("^(Compared|Multi)")));
        };

        const QStringList first = flashOnce();
        // The option is on by default, so even the first flash reads the cartridge first and
        // reports two lines.
        QCOMPARE(first.size(), 2);
        QVERIFY2(first[0].startsWith(QStringLiteral("Compared ")), qPrintable(first[0]));
        const QStringList second = flashOnce();
        QCOMPARE(second.size(), 2);
        // The cartridge already holds this very image, so the comparison finds nothing to write.
        QVERIFY2(second[0].contains(QStringLiteral(": 0 written, ")), qPrintable(second[0]));

        QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
        QVERIFY(session->options().dialog().isVisible());
        auto* check = session->options().dialog().findChild<QCheckBox*>(
            QStringLiteral("writeOnlyChangedCheck"));
        // findChild gives null when no such box exists; the check also confirms the default that
        // the first two rounds relied on.
        QVERIFY(check && check->isChecked());
        check->click();
        // The setting is taken over through OK, so the next line tests the dialog's wiring and not
        // only the check box.
        session->options().dialog().findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        QVERIFY(!session->startup().settings().WriteOnlyChanged);
        // The dialog's port choice has the scan look for the X-Changer afresh.
        waitUntilLinked(*session);
        // Exactly one line: with the option off there is no "Compared" summary, and the flash
        // still succeeds.
        QCOMPARE(flashOnce(), QStringList{QStringLiteral("MultiROM flashed OK")});
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
        talvik::ui::test::closeDiscardingList(*session);
    }

    void traceOptionWritesEveryPortAccessOfTheWindow() {
        TALVIK_QREQUIRE_CORPUS();
        const QString traceFile = m_home->filePath(QStringLiteral("port trace.txt"));
        int bytes = 0;
        {
            auto session =
                startSimulated(CartKind::Flash4M, {QStringLiteral("--trace"), traceFile});
            QVERIFY(session);
            waitUntilLinked(*session);
            if (QTest::currentTestFailed()) return;
            session->startup().settings().TempDir = tempDir();
            // Every byte of the image written, none of it read first.
            session->startup().settings().WriteOnlyChanged = false;
            QVERIFY(addGames(*session, {talvik::test::sharedRom("geometrix.gbc")}));
            talvik::test::MessageBoxAnswerer boxes(QMessageBox::Ok, Repeat::Every);
            QTest::mouseClick(session->window().lowerTabs().flashMultiRom, Qt::LeftButton);
            // Shows box texts as well as the log on failure, since an unexpected box is the
            // likeliest reason for the line not to appear.
            QTRY_VERIFY2(logged(*session).contains(QStringLiteral("MultiROM flashed OK")),
                         qPrintable((boxes.texts + logged(*session)).join('\n')));
            QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
            for (const QString& line : logged(*session))
                if (line.startsWith(QStringLiteral("Flashing \"talvik.gbc\" : ")))
                    bytes = line.section(QLatin1Char(' '), 3, 3).toInt();
            talvik::ui::test::closeDiscardingList(*session);
        }
        // Guards the comparison further down, which would be nearly meaningless with 0. The trace
        // is read only now that the session is gone and no longer writing to it.
        QVERIFY(bytes > 0);
        const QStringList lines = QString::fromLatin1(talvik::test::readFile(traceFile))
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // An access is a direction, a register from 0 to 4 and one byte in two upper-case hex
        // digits, such as "W 2 01". Every line must be this or a wait.
        const QRegularExpression access(QStringLiteral("^[WR] [0-4] [0-9A-F]{2}$"));
        const QRegularExpression wait(QStringLiteral("^WAIT \\d+ (pump|busy)$"));
        int eppDataWrites = 0;
        int waits = 0;
        for (const QString& line : lines) {
            QVERIFY2(access.match(line).hasMatch() || wait.match(line).hasMatch(),
                     qPrintable(line));
            // Register 4 is where the EPP data bytes go; reads from it begin with "R 4" and are
            // not counted.
            if (line.startsWith(QStringLiteral("W 4 "))) ++eppDataWrites;
            if (line.startsWith(QStringLiteral("WAIT"))) ++waits;
        }
        // Every flashed byte went out as one EPP data write, besides the commands.
        QVERIFY2(eppDataWrites > bytes, qPrintable(QString::number(eppDataWrites)));
        QVERIFY(waits > 0);
        // The first probe's reset opens the trace.
        QVERIFY(lines.mid(0, 5) == QStringList({"W 1 01", "W 2 01", "W 3 02", "W 2 01", "W 4 00"}));
    }

    // A cartridge holding a game with a save: "Flash MultiROM" asks first, naming it; Cancel
    // leaves everything, Flash keeps the save in its game's new bank, and the option switches the
    // question off.
    void flashingOverAFilledCartridgeAsksFirst() {
        using talvik::link::sim::CartridgeFolder;
        auto gameOf = [](const char* title, quint8 seed) {
            talvik::test::RomSpec spec;
            spec.title = title;
            spec.cartType = 0x1B;
            // Stands for one 8 KB save bank, the size of `save` below.
            spec.ramSize = 2;
            spec.seed = seed;
            return talvik::test::makeRomWithMarkedEnd(spec);
        };
        const QByteArray oldGame = gameOf("OLD GAME", 3);
        QByteArray save(8192, '\0');
        // The pattern runs 1, 6, 11 and so on, modulo 256, so the save can be told from erased or
        // zeroed memory and a shifted copy would be noticed.
        for (int i = 0; i < save.size(); ++i) save[i] = char(i * 5 + 1);
        QVERIFY(QDir().mkpath(cartDir()));
        QString error;
        QVERIFY(CartridgeFolder(cartDir()).create(CartKind::Flash4M, {}, {}, &error));
        // Written after create(), so that the prepared contents replace those of the new card. The
        // game lies at the start of the flash and its save in the first SRAM bank.
        talvik::test::writeFile(QDir(cartDir()).filePath(CartridgeFolder::kRomFile), oldGame);
        // One bank with the save and 15 erased ones make 16 × 8192 = 131072 bytes.
        talvik::test::writeFile(QDir(cartDir()).filePath(CartridgeFolder::kSramFile),
                                save + QByteArray(15 * 8192, '\xFF'));
        const QString oldPath = m_home->filePath(QStringLiteral("old.gb"));
        const QString newPath = m_home->filePath(QStringLiteral("new.gb"));
        // The same bytes as on the cartridge, so the old game is found again in the new list and
        // its save can follow it.
        talvik::test::writeFile(oldPath, oldGame);
        talvik::test::writeFile(newPath, gameOf("NEW GAME", 4));
        {
            // The card as prepared: startWindow would make an erased one.
            auto session = std::make_unique<ShellSession>(
                m_home->paths(), QStringList{QStringLiteral("--simulate=") + cartDir()},
                m_home->guard(), m_home->ticks());
            QCOMPARE(session->start(), talvik::ShellStartup::Outcome::Started);
            waitUntilLinked(*session);
            if (QTest::currentTestFailed()) return;
            session->startup().settings().TempDir = tempDir();
            // The new game goes first, which pushes the old one and its save from bank 0 to bank
            // 1. In the opposite order nothing would have to move.
            QVERIFY(addGames(*session, {newPath, oldPath}));
            QToolButton* flash = session->window().lowerTabs().flashMultiRom;

            {
                // Lives only in this block, so it cannot answer the question of the next click,
                // which needs a different button.
                talvik::test::MessageBoxAnswerer cancel(QMessageBox::Cancel);
                QTest::mouseClick(flash, Qt::LeftButton);
                QTRY_VERIFY2(logged(*session).contains(QStringLiteral(
                                 "Flash cancelled: the cartridge was left as it was.")),
                             qPrintable((cancel.texts + logged(*session)).join('\n')));
                QVERIFY2(cancel.answered(), qPrintable(cancel.failure()));
                // The question must name the game found on the cartridge and count its save before
                // anything is written.
                QCOMPARE(cancel.texts, QStringList{QStringLiteral(
                                           "The cartridge holds the game \"OLD GAME\"; 1 save "
                                           "will be kept.\n\nFlash over it?")});
                QVERIFY(!logged(*session).join('\n').contains(QStringLiteral("Flashing")));
            }
            {
                talvik::test::MessageBoxAnswerer flashOverIt(QMessageBox::Ok);
                QTest::mouseClick(flash, Qt::LeftButton);
                QTRY_VERIFY(logged(*session).contains(QStringLiteral("MultiROM flashed OK")));
                QVERIFY2(flashOverIt.answered(), qPrintable(flashOverIt.failure()));
                // The save is reported by the game's title, with its old and new SRAM bank counted
                // from 0.
                QVERIFY(logged(*session).contains(
                    QStringLiteral("The save of \"OLD GAME\" moved from bank 0 to bank 1.")));
            }

            // Switched off in the options dialog: the next flash over the MultiROM asks nothing.
            QTest::mouseClick(session->window().rightColumn().options, Qt::LeftButton);
            QVERIFY(session->options().dialog().isVisible());
            auto* ask = session->options().dialog().findChild<QCheckBox*>(
                QStringLiteral("askBeforeFlashCheck"));
            QVERIFY(ask && ask->isChecked());
            ask->click();
            session->options()
                .dialog()
                .findChild<QPushButton*>(QStringLiteral("okButton"))
                ->click();
            QVERIFY(!session->startup().settings().AskBeforeFlash);
            // Answers every box from here on, so an unwanted question does not block the flash but
            // shows up in `texts`.
            talvik::test::MessageBoxAnswerer none(QMessageBox::Ok, Repeat::Every);
            QVERIFY(!session->options().dialog().isVisible());
            // Leaving the dialog has the X-Changer looked for afresh.
            waitUntilLinked(*session);
            // The successful flash above has left its "flashed OK" in the log, which would satisfy
            // the wait below immediately.
            session->log().clear();
            QTest::mouseClick(flash, Qt::LeftButton);
            QTRY_VERIFY2_WITH_TIMEOUT(
                logged(*session).contains(QStringLiteral("MultiROM flashed OK")),
                qPrintable((none.texts + logged(*session)).join('\n')), 10000);
            QVERIFY2(none.texts.isEmpty(), qPrintable(none.texts.join('\n')));
            // The cartridge already has this list's layout, so the save keeps its place. It must
            // be looked after even when no question is asked.
            QVERIFY(logged(*session).contains(
                QStringLiteral("The save of \"OLD GAME\" stays in bank 1.")));
            talvik::ui::test::closeDiscardingList(*session);
        }
        const QByteArray sram =
            talvik::test::readFile(QDir(cartDir()).filePath(CartridgeFolder::kSramFile));
        // Offset 8192 is the start of bank 1. The save must be there byte for byte after one move
        // and one further flash.
        QCOMPARE(sram.mid(8192, 8192), save);
    }
};

// Provides main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FlashWindowTest)
#include "FlashWindowTest.moc"
