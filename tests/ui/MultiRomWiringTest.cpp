#include "MultiRomWindowSupport.h"

#include "multirom/TmrList.h"
#include "support/TestSupport.h"
#include "ui/LedCounter.h"
#include "ui/LogPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/link/LinkController.h"
#include "ui/multirom/GradientGauge.h"
#include "ui/multirom/RowDragMime.h"

#include "tests/support/FileDialogAnswerer.h"
#include "tests/ui/ThrowawayHome.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using talvik::library::Column;
using talvik::ui::ShellSession;

namespace {

namespace t = talvik::test;

QString writeGame(const QString& dir, const QString& title, int units, quint8 seed) {
    return t::writeGameRom(dir, title, units, 0, seed);
}

void dropLibraryRows(QTableView* grid, std::vector<int> rows, int current) {
    std::unique_ptr<QMimeData> mime(talvik::multiromui::MakeLibraryRowsMime({rows, current}));
    t::dropOnGrid(grid, *mime, t::belowLastRow(grid));
}

}  // namespace

// The MultiROM tab inside the real window, over a throwaway home.
class MultiRomWiringTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::test::ThrowawayHome> m_home;

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<talvik::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
    }

    void aListFileNamedAtStartIsLoaded() {
        const QString games = m_home->filePath(QStringLiteral("my games"));
        QVERIFY(QDir().mkpath(games));
        const QString listPath = games + QStringLiteral("/party list.TMR");
        {
            ShellSession session = m_home->session();
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            auto& list = session.multiRomTab().list();
            QVERIFY(list.AddFile(writeGame(games, QStringLiteral("ALPHA"), 2, 1), true));
            QVERIFY(list.AddFile(writeGame(games, QStringLiteral("BRAVO"), 4, 2), true));
            QVERIFY(talvik::multirom::SaveTmrListTo(listPath, list.entries(), session.patches(),
                                                    session.log()));
            session.window().close();
        }
        ShellSession session = m_home->session({listPath});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QCOMPARE(t::titlesOf(session.multiRomTab().entries()),
                 QStringList({QStringLiteral("ALPHA"), QStringLiteral("BRAVO")}));
        const auto& window = session.window();
        QCOMPARE(window.lowerTabs().multiRomGrid->model()->rowCount(), 2);
        QCOMPARE(window.lowerTabs().gameCounter->value(), 2);
        QCOMPARE(window.compactStrip().gameCounter->value(), 2);
        QVERIFY(!window.lowerTabs().spaceLabel->text().isEmpty());
    }

    void libraryRowsDroppedOnTheListAreAddedAndCounted() {
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        const QString dir = m_home->path();
        for (const char* title : {"CHARLIE", "DELTA", "ECHO"})
            t::addLibraryFile(session.library().rows,
                              writeGame(dir, QString::fromLatin1(title), 2, quint8(title[0])));
        const auto& lower = session.window().lowerTabs();
        // The empty list's accounting is shown from the start.
        QVERIFY(!lower.spaceLabel->text().isEmpty());
        QCOMPARE(lower.spaceLabel->text(), session.multiRomTab().list().spaceDisplay().romText);

        dropLibraryRows(lower.multiRomGrid, {1, 3}, 3);
        QCOMPARE(t::titlesOf(session.multiRomTab().entries()),
                 QStringList({QStringLiteral("CHARLIE"), QStringLiteral("ECHO")}));
        QCOMPARE(lower.multiRomGrid->model()->rowCount(), 2);
        QCOMPARE(lower.gameCounter->value(), 2);
        QCOMPARE(session.window().compactStrip().gameCounter->value(), 2);
        const auto& strip = session.window().compactStrip();
        const auto& shown = session.multiRomTab().list().spaceDisplay();
        QCOMPARE(lower.spaceLabel->text(), shown.romText);
        QCOMPARE(strip.spaceLabel->text(), shown.romText);
        QCOMPARE(strip.sramLabel->text(), shown.ramText);
        QCOMPARE(strip.spaceGauge->value(), shown.gauge);
        QVERIFY(shown.gauge > 0);
        const QString twoGames = shown.romText;
        const int twoGamesGauge = shown.gauge;

        lower.clearList->click();
        QCOMPARE(session.multiRomTab().entries().count(), 0);
        QCOMPARE(lower.gameCounter->value(), 0);
        QVERIFY(lower.spaceLabel->text() != twoGames);
        QCOMPARE(strip.spaceLabel->text(), lower.spaceLabel->text());
        QVERIFY(strip.spaceGauge->value() < twoGamesGauge);
    }

    void sizesAreWrittenWithTheLocalesDecimalSeparator_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("threeQuarters");
        QTest::addColumn<QString>("romText");
        QTest::newRow("point") << QLocale::c() << "0.25"
                               << "0.75"
                               << "ROM: 1.25 Mbit used.";
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "0,25"
                               << "0,75"
                               << "ROM: 1,25 Mbit used.";
    }

    void sizesAreWrittenWithTheLocalesDecimalSeparator() {
        QFETCH(QLocale, locale);
        QFETCH(QString, quarter);
        QFETCH(QString, threeQuarters);
        QFETCH(QString, romText);
        const QLocale before;
        QLocale::setDefault(locale);
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        const QString dir = m_home->path();
        const QString scanned = m_home->filePath(QStringLiteral("scanned"));
        QVERIFY(QDir().mkpath(scanned));
        writeGame(scanned, QStringLiteral("ONE"), 1, 1);
        session.window().upperTabs().searchDirList->addItem(scanned);
        session.window().rightColumn().rescanSearchDirs->click();
        QTRY_COMPARE(session.library().rows.count(), 1);
        QCOMPARE(session.library().rows.cell(1, Column::MBit), quarter);
        const auto& lower = session.window().lowerTabs();
        dropLibraryRows(lower.multiRomGrid, {1}, 1);
        // A file dropped from the desktop takes the same way into the cells.
        session.multiRomTab().list().DropFiles({writeGame(dir, QStringLiteral("THREE"), 3, 3)});

        const auto& entries = session.multiRomTab().entries();
        QCOMPARE(t::columnTexts(entries, Column::MBit), QStringList({quarter, threeQuarters}));
        QCOMPARE(session.library().rows.cell(1, Column::MBit), quarter);
        const int mbit = talvik::library::positionOf(session.library().rowOrder, Column::MBit);
        QCOMPARE(lower.multiRomGrid->model()->index(1, mbit).data().toString(), threeQuarters);
        QCOMPARE(lower.spaceLabel->text(), romText);
        QCOMPARE(session.window().compactStrip().spaceLabel->text(), romText);
    }

    // Loading a list holds the scan timer while the list is rebuilt, and brings back only a
    // timer that was running.
    void aListLoadPausesTheScanTimer_data() {
        QTest::addColumn<bool>("scanning");
        QTest::newRow("running") << true;
        QTest::newRow("stopped") << false;
    }

    void aListLoadPausesTheScanTimer() {
        QFETCH(bool, scanning);
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        auto& list = session.multiRomTab().list();
        const QString listPath = m_home->filePath(QStringLiteral("paused.tmr"));
        QVERIFY(list.AddFile(writeGame(m_home->path(), QStringLiteral("GOLF"), 2, 7), true));
        QVERIFY(talvik::multirom::SaveTmrListTo(listPath, list.entries(), session.patches(),
                                                session.log()));
        list.ClearMultiRomList();

        talvik::linkui::LinkController& link = session.linkController();
        QVERIFY(link.scanTimer().isActive());
        if (!scanning) link.stopScanning();
        std::optional<bool> timerAtLoad;
        auto* logPane = session.window().upperTabs().logPane;
        QObject::connect(logPane, &QPlainTextEdit::textChanged, [&] {
            if (logPane->toPlainText().endsWith(QLatin1String("\"paused.tmr\" loaded.")))
                timerAtLoad = link.scanTimer().isActive();
        });
        t::FileDialogAnswerer answer(listPath);
        session.window().lowerTabs().loadList->click();
        QVERIFY2(answer.answered(), qPrintable(answer.failure()));
        QCOMPARE(t::titlesOf(list.entries()), QStringList({QStringLiteral("GOLF")}));
        QCOMPARE(timerAtLoad, std::optional<bool>(false));
        QCOMPARE(link.scanTimer().isActive(), scanning);
        QCOMPARE(link.scanning(), scanning);
    }

    // The longest accounting texts, with both the lower tab set squeezed to a sliver and the
    // compact strip in its place: the texts stay whole and on their own lines, the gauge shows.
    void theAccountingStaysReadableWhenSpaceRunsShort_data() {
        QTest::addColumn<int>("below");  // client height left under the upper tab set
        QTest::addColumn<bool>("strip");
        QTest::newRow("lower tabs squeezed") << 50 << false;
        QTest::newRow("compact strip") << 40 << true;
    }

    void theAccountingStaysReadableWhenSpaceRunsShort() {
        QFETCH(int, below);
        QFETCH(bool, strip);
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        // No scan tick may take the cartridge away again.
        session.linkController().stopScanning();
        auto& list = session.multiRomTab().list();
        list.setDetectedCartSize(4);
        for (int i = 0; i < 5; ++i)
            QVERIFY(list.AddFile(t::writeGameRom(m_home->path(), QStringLiteral("BIG%1").arg(i), 4,
                                                 3, quint8(40 + i)),
                                 true));
        QVERIFY(list.spaceDisplay().romText.endsWith(QLatin1String("MBit too much.")));
        QVERIFY(list.spaceDisplay().ramText.endsWith(QLatin1String("kbit too much")));

        auto& window = session.window();
        window.resize(799, 597);
        QTRY_COMPARE(window.height(), 597);
        window.setUpperTabsHeight(window.height() - below);
        window.applySplitterRule();
        QCOMPARE(window.lowerTabsShown(), !strip);
        const auto& lower = window.lowerTabs();
        const auto& compact = window.compactStrip();
        QLabel* rom = strip ? compact.spaceLabel : lower.spaceLabel;
        QLabel* ram = strip ? compact.sramLabel : lower.sramLabel;
        QTRY_VERIFY(rom->isVisible());
        QCoreApplication::processEvents();
        const auto labelsFit = [&] {
            QCoreApplication::processEvents();
            for (QLabel* label : {rom, ram})
                if (label->width() < label->sizeHint().width() ||
                    label->height() < label->sizeHint().height())
                    return false;
            return true;
        };
        QVERIFY2(labelsFit(), qPrintable(ram->text()));
        QVERIFY(rom->geometry().bottom() < ram->geometry().top());
        if (strip) {
            QVERIFY(compact.spaceGauge->width() >= 60);
            QVERIFY(compact.spaceGauge->geometry().right() < rom->geometry().left());
        }

        // The longest text of saves that will be lost: all sixteen banks in use on a 64 MBit
        // card, and twelve games of 1024 kbit from the library.
        list.setDetectedCartSize(64);
        list.setSelectedRow(1);
        list.RemoveSelectedEntry();
        for (int i = 0; i < 12; ++i) {
            t::addLibraryFile(session.library().rows,
                              t::writeGameRom(m_home->path(), QStringLiteral("HUGE%1").arg(i), 1, 4,
                                              quint8(60 + i)));
            QVERIFY(list.AddFromLibrary(session.library().rows.count(), true));
        }
        QCOMPARE(ram->text(), QStringLiteral("RAM: 1024 kbit SRAM used. 12 saves lost."));
        QVERIFY2(labelsFit(), qPrintable(ram->text()));
    }
};

QTEST_MAIN(MultiRomWiringTest)
#include "MultiRomWiringTest.moc"
