/*
 * Takes the MultiROM tab through one long session and a second start, comparing labels, gauge,
 * counters, saved list and built image with figures worked out from six small game files. The
 * order matters: the cartridge must be recognised before the accounting is read, and each step
 * starts from the list and shares left by the one before. The first session saves the list, is
 * closed and destroyed, and the second gets only the list file and no cartridge. Sizes count in
 * units of 32 KiB, a quarter of a Mbit, and SRAM in banks of 64 kbit.
 */
#include "MultiRomWindowSupport.h"

#include "library/LibraryRows.h"
#include "link/sim/CartridgeFolder.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "support/TestSupport.h"
#include "ui/LedCounter.h"
#include "ui/LogPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/link/LinkController.h"
#include "ui/multirom/GradientGauge.h"
#include "ui/multirom/RowDragStarter.h"
#include "ui/multirom/ShareWarningWindow.h"

#include "tests/support/FileDialogAnswerer.h"
#include "tests/ui/ThrowawayHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using talvik::library::Column;
using talvik::ui::ShellSession;
namespace t = talvik::test;
namespace ut = talvik::ui::test;

namespace {

// Start positions in the image's game table count in this unit, and the menu takes the first one.
// 12 units make 3 Mbit.
constexpr int kUnit = 32768;
// The byte before, 0x4000, holds the number of games. Entry 1 begins at 0x4001 + 47 = 0x4030.
constexpr int kEntryStart = 0x4001;
constexpr int kEntryBytes = 47;

const char* const kWarningText =
    "You have enabled the option 'Share' for a Game. This means that all games with 'Share' "
    "enabled use the same SRAM-space on the cart, they share the SRAM-Space. This allows you to "
    "effectively reduce SRAM-usage. The disadvantage of this is that all games with 'Share' "
    "enabled will overwrite each other's saves. So this option is only useful for games which "
    "don't store important data in SRAM, like the highscore. DO NOT ENABLE 'Share' FOR GAMES "
    "WHICH STORE IMPORTANT DATA in SRAM like game-progress because you risk loosing your "
    "savegames if you do so !";

// The menu fixture: a counting pattern with the mark the SRAM manager looks for.
QByteArray menuFixture() {
    QByteArray menu(kUnit, '\0');
    // The cast keeps the low byte, so the pattern runs through all 256 values and then repeats: i
    // = 37 gives 259, stored as 3. A menu of zeros would not show whether its bytes really reached
    // the image.
    for (int i = 0; i < kUnit; ++i) menu[i] = static_cast<char>(i * 7);
    // Six bytes replace six, so the size stays at exactly one unit.
    menu.replace(0x30, 6, "TALVIK");
    return menu;
}

quint8 entryByte(const QByteArray& image, int entry, int offset) {
    // Entries count from 0 here. Offset 0x16 of entry 2 is at 0x4001 + 94 + 22 = 0x4075. The cast
    // is needed because char may be signed, and 0x80 would then compare as -128.
    return static_cast<quint8>(image.at(kEntryStart + kEntryBytes * entry + offset));
}

bool isRed(const QLabel* label) {
    return label->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
}

bool hasNormalColour(const QLabel* label) {
    // Compared with the palette the application gives such a label, so the check holds under any
    // desktop colours.
    return label->palette().color(QPalette::WindowText) ==
           QApplication::palette(label).color(QPalette::WindowText);
}

bool logEndsWith(const talvik::Log& log, const QString& text) {
    // True if any line ends in the text, not just the last one. Only the end is compared because
    // log lines begin with a stamp that depends on the time.
    for (const QString& line : log.lines())
        if (line.endsWith(text)) return true;
    return false;
}

}  // namespace

// A user's way through the MultiROM tab of the real window, over a throwaway home and a
// simulated 16 MBit cartridge: fill the list from the library grid, watch the accounting, share
// SRAM, save the list and the image, and get the list back at the next start.
class MultiRomWalkThroughTest final : public QObject {
    Q_OBJECT

    ut::ThrowawayHome m_home;
    QString m_games;
    // In the order of the library rows: m_files[0] is row 1, and FOXTROT is m_files[5].
    QStringList m_files;  // ALPHA .. FOXTROT

    QString cartDir() const { return m_home.filePath(QStringLiteral("cart")); }

    // Waits until the accounting measures against the simulated cartridge.
    static bool cartridgeSeen(ShellSession& session) {
        // The list may know the size before the label is redrawn, so both are asked. The search is
        // case-sensitive: "Mbit used" is there without a cartridge too, while "MBit" comes only
        // with the free or missing space.
        return session.multiRomTab().list().spaceDisplay().cartSizeMbit == 16 &&
               session.window().lowerTabs().spaceLabel->text().contains(QLatin1String("MBit"));
    }

    void checkAccounting(ShellSession& session, const QString& rom, bool romRed, const QString& ram,
                         bool ramRed) {
        const auto& lower = session.window().lowerTabs();
        const auto& strip = session.window().compactStrip();
        // The lower tabs and the compact strip show the same figures, and both sets are checked
        // although only one of them is visible at a time.
        for (const QLabel* label : {lower.spaceLabel, strip.spaceLabel}) {
            QCOMPARE(label->text(), rom);
            QVERIFY(romRed ? isRed(label) : hasNormalColour(label));
        }
        for (const QLabel* label : {lower.sramLabel, strip.sramLabel}) {
            QCOMPARE(label->text(), ram);
            QVERIFY(ramRed ? isRed(label) : hasNormalColour(label));
        }
    }

    void checkGauge(ShellSession& session, int value, const QColor& from, const QColor& to) {
        const auto* gauge = session.window().compactStrip().spaceGauge;
        QCOMPARE(gauge->value(), value);
        QCOMPARE(gauge->fromColour(), from);
        QCOMPARE(gauge->toColour(), to);
    }

    void selectLibraryRows(QTableView* grid, const std::vector<int>& modelRows) {
        QItemSelectionModel* selection = grid->selectionModel();
        selection->clearSelection();
        // The rows are selected one by one in the order given, so a caller can select out of order
        // and show that the drop does not depend on it.
        for (int row : modelRows)
            selection->select(grid->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the selection; the usual flags could
        // drop the rows just selected. The list of rows must not be empty, because the last one is
        // used here.
        selection->setCurrentIndex(grid->model()->index(modelRows.back(), 0),
                                   QItemSelectionModel::NoUpdate);
    }

    void dragFromLibrary(ShellSession& session, const std::vector<int>& modelRows,
                         const QPoint& onList) {
        QTableView* library = session.window().upperTabs().libraryGrid;
        selectLibraryRows(library, modelRows);
        // What the library grid's drag carries, as it would start it now.
        std::unique_ptr<QMimeData> mime(
            talvik::ui::multirom::RowDragStarter::LibrarySelection(*library));
        // The drop is sent directly, without a mouse drag, and the data stays owned here until it
        // has been handled.
        ut::dropOnGrid(session.window().lowerTabs().multiRomGrid, *mime, onList);
    }

    talvik::ui::multirom::ShareWarningWindow* shareWarning(ShellSession& session) {
        // Looked up by its object name among the children of the main window, where it already
        // exists, hidden, before the first warning.
        return session.window().findChild<talvik::ui::multirom::ShareWarningWindow*>(
            QStringLiteral("ShareWarningWindow"));
    }

    void toggleShare(ShellSession& session, int entry) {
        // Entries count from 1 and grid rows from 0. The columns can be moved, so the place of
        // "Share" is taken from the current order and not from a fixed number.
        QTableView* grid = session.window().lowerTabs().multiRomGrid;
        ut::doubleClickCell(grid, entry - 1,
                            talvik::library::positionOf(session.library().rowOrder, Column::Share));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // The image is built from this menu file, so it has to be in the home before any session
        // builds one.
        t::writeFile(m_home.filePath(QLatin1String(talvik::multirom::kMenuRomFileName)),
                     menuFixture());
        m_games = m_home.filePath(QStringLiteral("games"));
        QVERIFY(QDir().mkpath(m_games));
        struct Game {
            const char* title;
            int units;
            quint8 ram;
        };
        // The numbers drive all the expected texts. RAM code 2 stands for one bank of 64 kbit and
        // code 3 for four, so the first five games need 1 + 4 * 4 = 17 banks. They take 11 units,
        // and FOXTROT adds 54 units without any SRAM.
        const Game games[] = {{"ALPHA", 1, 2}, {"BRAVO", 2, 3}, {"CHARLIE", 2, 3},
                              {"DELTA", 2, 3}, {"ECHO", 4, 3},  {"FOXTROT", 54, 0}};
        // Each file gets a seed of its own.
        quint8 seed = 1;
        for (const Game& game : games)
            m_files << ut::writeGameRom(m_games, QString::fromLatin1(game.title), game.units,
                                        game.ram, seed++);
        QVERIFY(QDir().mkpath(cartDir()));
        QString error;
        QVERIFY2(talvik::link::sim::CartridgeFolder(cartDir()).create(
                     talvik::link::sim::CartKind::Flash16M, {}, {}, &error),
                 qPrintable(error));
    }

    void fromLibraryToImageAndBackAtTheNextStart() {
        const QString listPath = m_home.filePath(QStringLiteral("walk.tmr"));
        const QString imagePath = m_home.filePath(QStringLiteral("walk.gbc"));
        // Outlives the first session, because the patches are looked up under the same key after
        // the second start.
        QString bravoKey;
        {
            // The block ends this session before the second one opens the same home.
            ShellSession session = m_home.session({QStringLiteral("--simulate=") + cartDir()});
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            // Added in the order of m_files, which makes library row 5 ECHO and lets the model
            // rows dragged below be read as indexes into m_files.
            for (const QString& file : m_files) ut::addLibraryFile(session.library().rows, file);
            // The cartridge is found by the scan timer some time after the start, hence the wait
            // longer than the usual five seconds. Before that the label would not name any free
            // space.
            QTRY_VERIFY_WITH_TIMEOUT(cartridgeSeen(session), 10000);
            const auto& lower = session.window().lowerTabs();
            QTableView* grid = lower.multiRomGrid;
            auto& entries = session.multiRomTab().entries();

            // Five games dragged together are appended in library order; 17 own banks are
            // one too many.
            dragFromLibrary(session, {4, 0, 2, 1, 3}, ut::belowLastRow(grid));
            // The rows were selected as 4, 0, 2, 1, 3, so this order cannot come from the
            // selection.
            QCOMPARE(t::titlesOf(entries),
                     QStringList({"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"}));
            QCOMPARE(grid->model()->rowCount(), 5);
            QCOMPARE(lower.gameCounter->value(), 5);
            QCOMPARE(session.window().compactStrip().gameCounter->value(), 5);
            // One unit of menu and 11 of games are 12 units, 3 Mbit of 16. The 17 banks need 1088
            // kbit where 1024 are there, so only the SRAM label turns red.
            checkAccounting(session, QStringLiteral("ROM: 3 Mbit used.13 MBit free."), false,
                            QStringLiteral("RAM: 1088 kbit SRAM used. 64 kbit too much"), true);
            // 3 of 16 Mbit are 18.75 percent, shown as 18.
            checkGauge(session, 18, QColor(128, 128, 0), QColor(0, 128, 0));

            // "Share" for ECHO: the warning comes up over the window and locks it.
            auto* warning = shareWarning(session);
            QVERIFY(warning);
            QVERIFY(!warning->isVisible());
            toggleShare(session, 5);
            QCOMPARE(entries.cell(5, Column::Share), QStringLiteral("Yes"));
            // The library row of the same game changes along with the list entry.
            QCOMPARE(session.library().rows.cell(5, Column::Share), QStringLiteral("Yes"));
            QVERIFY(warning->isVisible());
            QCOMPARE(warning->windowTitle(), QStringLiteral("TALVIK - Warning"));
            QCOMPARE(warning->heading()->text(), QStringLiteral("Warning:"));
            QCOMPARE(warning->body()->text(), QString::fromLatin1(kWarningText));
            QCOMPARE(warning->showAgain()->text(), QStringLiteral("Show this warning again"));
            QVERIFY(warning->showAgain()->isChecked());
            QCOMPARE(warning->okButton()->text(), QStringLiteral("   OK"));
            const QRect main = session.window().geometry();
            // Centred on the window without its frame, with both halves rounded down before they
            // are subtracted.
            QCOMPARE(warning->geometry().top(),
                     main.top() + main.height() / 2 - warning->height() / 2);
            QCOMPARE(warning->geometry().left(),
                     main.left() + main.width() / 2 - warning->width() / 2);
            // While the warning is up, the buttons of the window behind it are locked; they come
            // back once OK is clicked.
            QVERIFY(!lower.loadList->isEnabled());
            QVERIFY(!lower.buildImage->isEnabled());
            // ECHO's four banks moved into the common area; ALPHA's bank is still its own.
            checkAccounting(session, QStringLiteral("ROM: 3 Mbit used.13 MBit free."), false,
                            QStringLiteral("RAM: 1088 kbit SRAM used. 64 kbit too much"), true);
            warning->okButton()->click();
            QVERIFY(!warning->isVisible());
            QVERIFY(lower.loadList->isEnabled());

            // ALPHA shares too and the list fits; the warning is switched off this time.
            toggleShare(session, 1);
            QVERIFY(warning->isVisible());
            warning->showAgain()->setChecked(false);
            warning->okButton()->click();
            // The setting has changed by the time OK has been handled, and the next toggle below
            // brings up no warning.
            QVERIFY(!session.startup().settings().ShareWarning);
            // ALPHA's one bank now lies within ECHO's four. That leaves 4 shared banks and 3 * 4
            // of their own, 16 in all or 1024 kbit: an exact fit, with nothing free or missing to
            // report.
            checkAccounting(session, QStringLiteral("ROM: 3 Mbit used.13 MBit free."), false,
                            QStringLiteral("RAM: 1024 kbit SRAM used."), false);
            toggleShare(session, 2);
            QCOMPARE(entries.cell(2, Column::Share), QStringLiteral("Yes"));
            QVERIFY(!warning->isVisible());
            // BRAVO moves in as well: 4 shared and 8 own banks are 12, or 768 kbit.
            checkAccounting(session, QStringLiteral("ROM: 3 Mbit used.13 MBit free."), false,
                            QStringLiteral("RAM: 768 kbit SRAM used."), false);
            // Switched back, because the RAM figures, the image and the reloaded list below all
            // expect BRAVO not to share.
            toggleShare(session, 2);
            QCOMPARE(entries.cell(2, Column::Share), QStringLiteral("No"));

            // FOXTROT dropped on BRAVO lands below it and takes the list past the cartridge.
            dragFromLibrary(session, {5}, ut::cellCentre(grid, 1, 0));
            QCOMPARE(t::titlesOf(entries),
                     QStringList({"ALPHA", "BRAVO", "FOXTROT", "CHARLIE", "DELTA", "ECHO"}));
            // 12 + 54 units are 66, or 16.5 Mbit. FOXTROT has no SRAM, so the RAM figure stays as
            // it was.
            checkAccounting(session, QStringLiteral("ROM: 16.5 Mbit used. 0.5 MBit too much."),
                            true, QStringLiteral("RAM: 1024 kbit SRAM used."), false);
            // 16.5 of 16 Mbit would be 103 percent; the gauge stops at 100 and changes to its red
            // pair of colours.
            checkGauge(session, 100, QColor(255, 0, 0), QColor(128, 0, 0));
            QVERIFY(!session.multiRomTab().list().RomFits());

            bravoKey = talvik::library::MultiRomRowKey(entries, 2);
            // Two patches are enabled for BRAVO before the list is saved, so that the second start
            // can be asked for them.
            session.patches().appendEnabled(bravoKey, QStringLiteral("12"));
            session.patches().appendEnabled(bravoKey, QStringLiteral("15"));

            {
                // Created before the click, because the dialog runs inside click() and has to find
                // its answerer waiting. The block removes it before the next dialog gets one of
                // its own.
                t::FileDialogAnswerer answer(listPath);
                lower.saveList->click();
                QVERIFY2(answer.answered(), qPrintable(answer.failure()));
                QVERIFY(answer.nameFilters.contains(QStringLiteral("TALVIK MultiROM (*.TMR)")));
                QCOMPARE(answer.defaultSuffix, QStringLiteral("tmr"));
            }
            QVERIFY(QFileInfo::exists(listPath));
            QVERIFY(
                logEndsWith(session.log(), QStringLiteral("MultiROM-list saved to\"walk.tmr\"")));

            {
                t::FileDialogAnswerer answer(imagePath);
                // The image is written although the list is half a Mbit larger than the cartridge.
                lower.buildImage->click();
                QVERIFY2(answer.answered(), qPrintable(answer.failure()));
                QCOMPARE(answer.defaultSuffix, QStringLiteral("gbc"));
            }
            QVERIFY(logEndsWith(session.log(), QStringLiteral("MultiROM saved to ") +
                                                   QDir::toNativeSeparators(imagePath)));
            const QByteArray image = t::readFile(imagePath);
            const QString corePath = m_home.filePath(QStringLiteral("core.gbc"));
            // Built again straight from the same entries, settings, menu and patches. If the two
            // files are equal, the button adds or loses nothing on the way to the builder.
            const auto core = talvik::multirom::BuildMultiRomImage(
                {entries, talvik::multirom::MenuSettingsOf(session.startup().settings()),
                 m_home.filePath(QLatin1String(talvik::multirom::kMenuRomFileName)),
                 session.patches(), session.log()},
                corePath);
            QVERIFY(core.written());
            QCOMPARE(image, t::readFile(corePath));

            // The table as the list and its shares lay it out.
            QCOMPARE(image.size(), 66 * kUnit);
            QCOMPARE(image.left(0x20), menuFixture().left(0x20));
            QCOMPARE(image.mid(0x30, 6), QByteArray("TALVIK"));
            QCOMPARE(static_cast<quint8>(image.at(0x4000)), 6);
            // Each start is the previous one plus that game's size, beginning behind the menu: 1,
            // 1 + 1 = 2, 2 + 2 = 4, 4 + 54 = 58, 60 and 62. ECHO's four units end at 66, the size
            // of the image.
            const int startUnits[] = {1, 2, 4, 58, 60, 62};
            const quint8 sramFlags[] = {0x80, 0x80, 0x00, 0x80, 0x80, 0x80};
            // Without the 0x30 that the four-bank games carry, the values are 0, 4 and 8 for
            // BRAVO, CHARLIE and DELTA and 12 for both ALPHA and ECHO, which share their space.
            const quint8 sramBanks[] = {12, 0x30, 0, 0x34, 0x38, 0x3C};
            for (int k = 0; k < 6; ++k) {
                QCOMPARE(entryByte(image, k, 0x16), startUnits[k]);
                QCOMPARE(entryByte(image, k, 0x13), sramFlags[k]);
                // FOXTROT has no SRAM, so its bank byte is left unchecked.
                if (sramFlags[k]) QCOMPARE(entryByte(image, k, 0x15), sramBanks[k]);
            }
            // The game's bytes appear unchanged at the start unit its entry names.
            QCOMPARE(image.mid(4 * kUnit, 54 * kUnit), t::readFile(m_files[5]));
            QCOMPARE(image.mid(62 * kUnit, 4 * kUnit), t::readFile(m_files[4]));

            // Delete on FOXTROT: the list fits again.
            grid->setCurrentIndex(grid->model()->index(2, 0));
            QTest::keyClick(grid, Qt::Key_Delete);
            QCOMPARE(t::titlesOf(entries),
                     QStringList({"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"}));
            checkAccounting(session, QStringLiteral("ROM: 3 Mbit used.13 MBit free."), false,
                            QStringLiteral("RAM: 1024 kbit SRAM used."), false);
            checkGauge(session, 18, QColor(128, 128, 0), QColor(0, 128, 0));
            talvik::ui::test::closeDiscardingList(session);
        }

        // The next start is given the list file, as opening it from the file manager does.
        ShellSession session = m_home.session({listPath});
        // Starts as true so that the check below also fails if the line about the loaded list
        // never reaches the pane.
        bool timerAtLoad = true;
        // Connected before start(), because the list is loaded during the start. The slot runs at
        // the moment the line is written and so catches the timer's state in the middle of
        // loading, which is over when start() is done.
        QObject::connect(session.window().upperTabs().logPane, &QPlainTextEdit::textChanged, [&] {
            if (session.window().upperTabs().logPane->toPlainText().endsWith(
                    QLatin1String("\"walk.tmr\" loaded.")))
                timerAtLoad = session.linkController().scanTimer().isActive();
        });
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QVERIFY(logEndsWith(session.log(), QStringLiteral("MultiROM-list \"walk.tmr\" loaded.")));
        QVERIFY(!timerAtLoad);
        // The scan was held back only for the load and is running again now.
        QVERIFY(session.linkController().scanTimer().isActive());
        const auto& entries = session.multiRomTab().entries();
        // FOXTROT is back although it was deleted before the first session closed: the list comes
        // from the file, which was saved before that.
        QCOMPARE(t::titlesOf(entries),
                 QStringList({"ALPHA", "BRAVO", "FOXTROT", "CHARLIE", "DELTA", "ECHO"}));
        // FOXTROT has no SRAM to share, so its cell is empty and not "No".
        QCOMPARE(t::columnTexts(entries, Column::Share),
                 QStringList({"Yes", "No", "", "No", "No", "Yes"}));
        QCOMPARE(
            t::columnTexts(entries, Column::File),
            QStringList({m_files[0], m_files[1], m_files[5], m_files[2], m_files[3], m_files[4]}));
        // Both patches are enabled under the same key and in the order they were added.
        QCOMPARE(session.patches().enabledIdsFor(bravoKey),
                 std::vector<QString>({QStringLiteral("12"), QStringLiteral("15")}));
        QCOMPARE(session.window().lowerTabs().multiRomGrid->model()->rowCount(), 6);
        QCOMPARE(session.window().lowerTabs().gameCounter->value(), 6);
        // No cartridge this time: the ROM text stops after "used.".
        checkAccounting(session, QStringLiteral("ROM: 16.5 Mbit used."), false,
                        QStringLiteral("RAM: 1024 kbit SRAM used."), false);
    }
};

QTEST_MAIN(MultiRomWalkThroughTest)
#include "MultiRomWalkThroughTest.moc"
