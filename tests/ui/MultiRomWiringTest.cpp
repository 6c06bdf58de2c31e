#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "library/RowInfo.h"
#include "multirom/TmrList.h"
#include "support/TestSupport.h"
#include "ui/LedCounter.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/multirom/GradientGauge.h"
#include "ui/multirom/RowDragMime.h"

#include "tests/ui/ThrowawayHome.h"

#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using talvik::ui::ShellSession;

namespace {

QString writeGame(const QString& dir, const QString& title, int units, quint8 seed) {
    talvik::test::RomSpec spec;
    spec.title = title.toLatin1();
    spec.sizeBytes = units * 32768;
    spec.seed = seed;
    QByteArray rom = talvik::test::makeRom(spec);
    // A filled end keeps every unit when stripped.
    for (int i = 1; i <= 8; ++i) rom[rom.size() - i] = 'E';
    talvik::test::fixChecksums(rom);
    const QString path = dir + QLatin1Char('/') + title + QStringLiteral(".gb");
    talvik::test::writeFile(path, rom);
    return path;
}

void addToLibrary(talvik::library::RomTable& rows, const QString& path) {
    const talvik::library::RomFileCheck check = talvik::library::CheckRomFile(path);
    talvik::library::AddLibraryRow(
        rows, talvik::library::makeRowInfo(check.header, path, check.length), QLatin1Char('.'));
}

QStringList listTitles(const talvik::library::RomTable& entries) {
    QStringList titles;
    for (int row = 1; row <= entries.count(); ++row)
        titles << entries.cell(row, talvik::library::Column::Title).trimmed();
    return titles;
}

void dropLibraryRows(QTableView* grid, std::vector<int> rows, int current) {
    std::unique_ptr<QMimeData> mime(talvik::multiromui::MakeLibraryRowsMime({rows, current}));
    // Below the last entry: the rows are appended.
    const QPoint below(10, grid->viewport()->height() - 4);
    QWidget* viewport = grid->viewport();
    QDragEnterEvent enter(below, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(below, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(below), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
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
        QCOMPARE(listTitles(session.multiRomTab().entries()),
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
            addToLibrary(session.library().rows,
                         writeGame(dir, QString::fromLatin1(title), 2, quint8(title[0])));
        const auto& lower = session.window().lowerTabs();
        // The empty list's accounting is shown from the start.
        QVERIFY(!lower.spaceLabel->text().isEmpty());
        QCOMPARE(lower.spaceLabel->text(), session.multiRomTab().list().spaceDisplay().romText);

        dropLibraryRows(lower.multiRomGrid, {1, 3}, 3);
        QCOMPARE(listTitles(session.multiRomTab().entries()),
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
};

QTEST_MAIN(MultiRomWiringTest)
#include "MultiRomWiringTest.moc"
