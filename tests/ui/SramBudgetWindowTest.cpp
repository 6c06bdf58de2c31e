/*
 * Runs one long scenario through the real window over a simulated 4 MBit cartridge: a list is
 * filled game by game, outgrows the four 64 kbit SRAM banks, is refused both for flashing and for
 * an image on disk, is made to fit by sharing a bank, and is then flashed. Before that, init()
 * lays out a fresh home folder with settings, the menu ROM, six game ROMs and the cartridge
 * folder. Each step works on the list left by the one before, so the steps cannot be reordered.
 * Once the session has ended, the command line reads the cartridge back and the written table is
 * compared byte by byte.
 */
#include "library/GridColumns.h"
#include "link/XChangerLink.h"
#include "link/sim/CartridgeFolder.h"
#include "multirom/GameTable.h"
#include "multirom/MultiRomList.h"
#include "support/TestSupport.h"
#include "tests/support/FileDialogAnswerer.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/ui/MultiRomWindowSupport.h"
#include "tests/ui/ThrowawayHome.h"
#include "ui/LowerPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/UpperTabs.h"
#include "ui/multirom/ShareWarningWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using talvik::library::Column;
using talvik::ui::ShellSession;
namespace t = talvik::test;
namespace ut = talvik::ui::test;

namespace {

using Repeat = t::DialogAnswerer::Repeat;

// Only pure red counts; any other shade, such as a theme's dark red, gives false.
bool isRed(const QLabel* label) {
    return label->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
}

}  // namespace

// A 4 MBit card serves four SRAM banks: the window measures the list's saves against them, marks
// the games that would lose theirs, and refuses to flash or build a list whose saves do not fit.
// Everything goes through the window's own grids and buttons, over the virtual cartridge of
// `talvik --simulate=DIR`.
class SramBudgetWindowTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<ut::ThrowawayHome> m_home;
    QStringList m_games;  // SAVE1 .. SAVE5 with 64 kbit, then HUGE with 1024 kbit

    // The window's --simulate option and the command line's sim: port are both given this folder,
    // which is how the read at the end sees what the window flashed.
    QString cartDir() const { return m_home->filePath(QStringLiteral("cart")); }

    static QStringList logged(ShellSession& session) {
        return t::logMessages(session.log().lines());
    }
    // The row is the model's, while the column is looked up in rowOrder, so the click still lands
    // on the title if the grid's column order changes.
    static void doubleClickLibraryRow(ShellSession& session, int modelRow) {
        ut::doubleClickCell(session.window().upperTabs().libraryGrid, modelRow,
                            talvik::library::positionOf(session.library().rowOrder, Column::Title));
    }
    static void doubleClickShare(ShellSession& session, int modelRow) {
        ut::doubleClickCell(session.window().lowerTabs().multiRomGrid, modelRow,
                            talvik::library::positionOf(session.library().rowOrder, Column::Share));
    }
    // The list grid's row as the user sees it: its colour, tooltip and SRAM cell.
    struct ShownRow {
        bool red = false;
        QString toolTip;
        QString sram;
    };
    // Colour and tooltip are read from column 0 and stand for the whole row; the SRAM text comes
    // from wherever rowOrder places that column.
    static ShownRow shownRow(ShellSession& session, int modelRow) {
        const QAbstractItemModel* model = session.window().lowerTabs().multiRomGrid->model();
        const int sramAt = talvik::library::positionOf(session.library().rowOrder, Column::Sram);
        const QModelIndex title = model->index(modelRow, 0);
        return {model->data(title, Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0),
                model->data(title, Qt::ToolTipRole).toString(),
                model->data(model->index(modelRow, sramAt)).toString()};
    }
    // The same figures appear in the lower tabs and in the compact strip, and both labels must
    // agree. A failed QCOMPARE returns from this helper only: the test is marked as failed but its
    // next steps still run.
    static void checkRamLabels(ShellSession& session, const QString& text, bool red) {
        for (const QLabel* label :
             {session.window().lowerTabs().sramLabel, session.window().compactStrip().sramLabel}) {
            QCOMPARE(label->text(), text);
            QCOMPARE(isRed(label), red);
        }
    }

private Q_SLOTS:
    void init() {
        // Runs before every test function, so each one gets its own folder and nothing flashed
        // earlier can leak in.
        m_home = std::make_unique<ut::ThrowawayHome>();
        QVERIFY(m_home->isValid());
        // The value is hexadecimal, 0x64 = 100. It has to be in place before a session starts.
        m_home->writeSettings("[TALVIK]\n\"ScanInterval\"=dword:00000064\n");
        // QFile::copy does not overwrite and returns false if the target exists, which the fresh
        // home rules out.
        QVERIFY(QFile::copy(QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"),
                            m_home->filePath(QStringLiteral("talvikmenu.gbc"))));
        const QString games = m_home->filePath(QStringLiteral("games"));
        QVERIFY(QDir().mkpath(games));
        // QtTest calls all test functions on one object, so names left from an earlier run would
        // shift the indexes used below.
        m_games.clear();
        for (int i = 1; i <= 5; ++i)
            m_games << ut::writeGameRom(games, QStringLiteral("SAVE%1").arg(i), 1, 2, quint8(i));
        // HUGE must stay last: the test addresses it as library row 5, after SAVE1 to SAVE5 in
        // rows 0 to 4.
        m_games << ut::writeGameRom(games, QStringLiteral("HUGE"), 1, 4, 9);
        QVERIFY(QDir().mkpath(cartDir()));
        QString error;
        QVERIFY2(talvik::link::sim::CartridgeFolder(cartDir()).create(
                     talvik::link::sim::CartKind::Flash4M, {}, {}, &error),
                 qPrintable(error));
    }

    void fourMbitCartKeepsEverySaveInItsFourBanks() {
        {
            // The session lives in its own block so that it is destroyed before the command line
            // opens the same cartridge folder.
            ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            for (const QString& file : m_games) ut::addLibraryFile(session.library().rows, file);
            QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);
            auto& list = session.multiRomTab().list();
            // The budget depends on the card's size, so no game is added until the list knows that
            // it is measured against 4 MBit.
            QTRY_COMPARE(list.spaceDisplay().cartSizeMbit, 4);
            const auto& lower = session.window().lowerTabs();

            // Four games of 64 kbit need 4 * 64 = 256 kbit, exactly what four banks hold: a full
            // card is not yet a shortage.
            for (int row = 0; row < 4; ++row) doubleClickLibraryRow(session, row);
            QCOMPARE(list.count(), 4);
            checkRamLabels(session, QStringLiteral("RAM: 256 kbit SRAM used."), false);
            QVERIFY(!shownRow(session, 3).red);

            // The fifth save has no bank left: the labels turn red, its row is marked and named.
            session.log().clear();
            // The need is now 5 * 64 = 320 kbit against 256, hence the 64 kbit too much.
            doubleClickLibraryRow(session, 4);
            QCOMPARE(list.count(), 5);
            checkRamLabels(session, QStringLiteral("RAM: 320 kbit SRAM used. 64 kbit too much"),
                           true);
            const ShownRow marked = shownRow(session, 4);
            QVERIFY(marked.red);
            QCOMPARE(marked.sram, QStringLiteral("! 64 kBit"));
            QCOMPARE(marked.toolTip,
                     QStringLiteral("No room for the saves of this game in the 4 SRAM banks of the "
                                    "cart: share games or remove some to flash the list."));
            // Only the game that finds no bank is marked; the four added before it keep their
            // normal colour.
            for (int row = 0; row < 4; ++row) QVERIFY(!shownRow(session, row).red);
            QVERIFY(logged(session).contains(QStringLiteral(
                "WARNING: No room for the saves of \"SAVE5\" in the 4 SRAM banks of the "
                "cart: share games or remove some to flash the list.")));

            // Neither the flash nor the image to disk goes ahead.
            {
                // Every box is answered and its text kept, so the comparison below also fails if a
                // second box follows the refusal.
                t::MessageBoxAnswerer boxes(QMessageBox::Ok, Repeat::Every);
                QTest::mouseClick(lower.flashMultiRom, Qt::LeftButton);
                const QString shortage = QStringLiteral(
                    " This cart has 256 kbit of SRAM (4 banks), the list needs 320 kbit.");
                QTRY_COMPARE(boxes.texts, QStringList{"ERROR: Too much SRAM in use." + shortage});
                QVERIFY(logged(session).contains("FLASH ERROR: Too much SRAM used." + shortage));
                // The search is case-sensitive, so the "FLASH ERROR" line just logged does not
                // match "Flashing".
                QVERIFY(!logged(session).join('\n').contains(QStringLiteral("Flashing")));
            }
            const QString imagePath = m_home->filePath(QStringLiteral("list.gbc"));
            const QString tooMuch = QStringLiteral(
                "ERROR: Too much SRAM in use. A 4 MBit cart has 256 kbit of SRAM (4 "
                "banks), the list needs 320 kbit (5 banks).");
            {
                // Both answerers must exist before the click, since the dialog and then the box
                // come up while click() is still running.
                t::FileDialogAnswerer answer(imagePath);
                t::MessageBoxAnswerer box(QMessageBox::Ok);
                lower.buildImage->click();
                QVERIFY2(answer.answered(), qPrintable(answer.failure()));
                QCOMPARE(box.texts, QStringList{tooMuch});
            }
            QVERIFY(logged(session).contains(tooMuch));
            QVERIFY(!QFileInfo::exists(imagePath));

            // Two games share bank 3; the other three keep banks 0 to 2.
            auto* warning = session.window().findChild<talvik::ui::multirom::ShareWarningWindow*>(
                QStringLiteral("ShareWarningWindow"));
            QVERIFY(warning);
            doubleClickShare(session, 0);
            QTRY_VERIFY(warning->isVisible());
            // With the box unchecked, the second game can be shared below without the warning
            // coming up again.
            warning->showAgain()->setChecked(false);
            warning->okButton()->click();
            doubleClickShare(session, 1);
            // One shared bank plus three of their own makes four banks, so the need falls from 320
            // back to 256 kbit.
            checkRamLabels(session, QStringLiteral("RAM: 256 kbit SRAM used."), false);
            QVERIFY(!shownRow(session, 4).red);

            // A game of 1024 kbit gets no save from any MultiROM: marked, named and counted.
            session.log().clear();
            // HUGE adds nothing to the kbit figure, which is why the labels stay at 256 and are
            // not red; it shows only in the count of lost saves.
            doubleClickLibraryRow(session, 5);
            checkRamLabels(session, QStringLiteral("RAM: 256 kbit SRAM used. 1 save lost."), false);
            QVERIFY(lower.sramLabel->toolTip().contains(QStringLiteral("it will lose its saves")));
            QVERIFY(shownRow(session, 5).red);
            QVERIFY(logged(session).contains(QStringLiteral(
                "WARNING: \"HUGE\" will lose its saves: it needs 1024 kbit SRAM, more "
                "than a MultiROM gives a game.")));

            // A lost save does not stop the flash. Should any box come up, it would be answered
            // and its text would make the check after the flash fail.
            t::MessageBoxAnswerer boxes(QMessageBox::Ok, Repeat::Every);
            QTest::mouseClick(lower.flashMultiRom, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(
                logged(session).contains(QStringLiteral("MultiROM flashed OK")), 30000);
            QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('\n')));
            ut::closeDiscardingList(session);
        }
        // The flashed table keeps every save inside banks 0 to 3.
        const QString table = m_home->filePath(QStringLiteral("table.bin"));
        const t::CliRun read = t::runTalvikCli(
            {QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("sim:") + cartDir(),
             QStringLiteral("--banks"), QStringLiteral("2"), QStringLiteral("-o"), table});
        QVERIFY2(read.exitCode == 0, qPrintable(read.errText()));
        const QByteArray image = t::readFile(table);
        namespace mr = talvik::multirom;
        // Entries follow one another at a fixed size, so byte `offset` of game k lies k entries
        // after the first. The cast matters because char may be signed, and 0x80 would then read
        // as -128.
        const auto entryByte = [&](int k, int offset) {
            return static_cast<quint8>(
                image.at(mr::kFirstEntryOffset + mr::kEntryBytes * k + offset));
        };
        // Games 0 and 1 share bank 3, while games 2, 3 and 4 get banks 0, 1 and 2. HUGE has flag
        // 0x00 and no bank to compare, so the loop leaves the five-element array alone at k = 5.
        const quint8 flags[] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x00};
        const quint8 banks[] = {3, 3, 0, 1, 2};
        QCOMPARE(static_cast<quint8>(image.at(mr::kGameCountOffset)), 6);
        for (int k = 0; k < 6; ++k) {
            QCOMPARE(entryByte(k, mr::entry::kSramFlag), flags[k]);
            if (k < 5) QCOMPARE(entryByte(k, mr::entry::kSramByte), banks[k]);
        }
    }
};

QTEST_MAIN(SramBudgetWindowTest)
#include "SramBudgetWindowTest.moc"
