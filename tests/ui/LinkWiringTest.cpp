#include "link/XChangerLink.h"
#include "link/sim/CartridgeFolder.h"
#include "multirom/MultiRomList.h"
#include "support/TestSupport.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/link/LinkController.h"

#include "tests/sramui/SramTab.h"
#include "tests/ui/ThrowawayHome.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using talvik::ui::ShellSession;

// The real window over the simulated X-Changer, started as `talvik --simulate=DIR`.
class LinkWiringTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::test::ThrowawayHome> m_home;

    QString cartDir() const { return m_home->filePath(QStringLiteral("cart")); }

    void makeCartridge(talvik::sim::CartKind kind) {
        QVERIFY(QDir().mkpath(cartDir()));
        QString error;
        QVERIFY2(talvik::sim::CartridgeFolder(cartDir()).create(kind, {}, false, &error),
                 qPrintable(error));
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<talvik::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
    }

    void scanTickFindsTheSimulatedCartridge_data() {
        QTest::addColumn<talvik::sim::CartKind>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("mbit");
        QTest::newRow("4 MBit") << talvik::sim::CartKind::Flash4M << 1 << 4;
        QTest::newRow("16 MBit") << talvik::sim::CartKind::Flash16M << 2 << 16;
        QTest::newRow("64 MBit") << talvik::sim::CartKind::Flash64M << 3 << 64;
    }

    void scanTickFindsTheSimulatedCartridge() {
        QFETCH(talvik::sim::CartKind, kind);
        QFETCH(int, page);
        QFETCH(int, mbit);
        makeCartridge(kind);
        ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QVERIFY(session.linkController().scanTimer().isActive());

        const talvik::ui::RightColumn& right = session.window().rightColumn();
        QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);
        QTRY_COMPARE(right.cartPictures->currentIndex(), page);
        QVERIFY(right.cartPictures->isVisibleTo(&session.window()));
        QCOMPARE(static_cast<int>(session.xChanger().flashType()), mbit);
        QTRY_COMPARE(static_cast<int>(session.multiRomTab().list().spaceDisplay().cartSizeMbit),
                     mbit);
        session.window().close();
    }

    void showingTheSramTabListsTheFlashedGamesWithSaves() {
        makeCartridge(talvik::sim::CartKind::Flash16M);
        QByteArray rom = talvik::sramui::test::multiRomImage(
            {{"TETRIS", 0, 0}, {"ZELDA", 1, 0}, {"POKEMON", 4, 4}});
        rom.append(QByteArray(2 * 1024 * 1024 - rom.size(), '\xFF'));
        talvik::test::writeFile(
            QDir(cartDir()).filePath(QLatin1String(talvik::sim::CartridgeFolder::kRomFile)), rom);
        ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);

        const talvik::ui::UpperTabs& upper = session.window().upperTabs();
        const QAbstractItemModel* model = upper.sramGrid->model();
        auto shownText = [model] {
            QStringList cells;
            for (int row = 0; row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    cells << model->index(row, column).data().toString();
            return cells.join(QLatin1Char('|'));
        };
        // Scan ticks read the cartridge's games only while the tab is shown.
        QTest::qWait(300);
        QVERIFY(!shownText().contains(QStringLiteral("ZELDA")));
        upper.tabs->setCurrentIndex(static_cast<int>(talvik::ui::UpperTab::Sram));
        QTRY_VERIFY_WITH_TIMEOUT(shownText().contains(QStringLiteral("ZELDA")), 10000);
        QVERIFY2(shownText().contains(QStringLiteral("POKEMON")), qPrintable(shownText()));
        QVERIFY2(!shownText().contains(QStringLiteral("TETRIS")), qPrintable(shownText()));
        session.window().close();
    }

    void aRomDroppedOnTheDoctorGbGroupIsFlashedAndKeptInTheCartridge() {
        makeCartridge(talvik::sim::CartKind::Flash16M);
        talvik::test::RomSpec spec;
        spec.title = "DROPPED";
        const QString romPath = m_home->filePath(QStringLiteral("dropped.gb"));
        talvik::test::writeFile(romPath, talvik::test::makeRom(spec));
        {
            ShellSession session = m_home->session({QStringLiteral("--simulate=") + cartDir()});
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            QTRY_VERIFY_WITH_TIMEOUT(session.xChanger().enabled(), 10000);

            QGroupBox* group = session.window().rightColumn().doctorGb;
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(romPath)});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(group, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(group, &drop);
            QTRY_VERIFY_WITH_TIMEOUT(session.log().lines().join('\n').contains(
                                         QStringLiteral("flashed OK")),
                                     20000);
            session.window().close();
        }
        const QByteArray flashed = talvik::test::readFile(
            QDir(cartDir()).filePath(QLatin1String(talvik::sim::CartridgeFolder::kRomFile)));
        QCOMPARE(flashed.mid(0x134, 7), QByteArray("DROPPED"));
    }

    void unusableSimulatorFolderLeavesTheWindowOnTheConfiguredPorts() {
        const QString file = m_home->filePath(QStringLiteral("not-a-folder"));
        QFile blocker(file);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("x");
        blocker.close();
        ShellSession session = m_home->session({QStringLiteral("--simulate=") + file});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QVERIFY(!session.xChanger().enabled());
        session.window().close();
    }
};

QTEST_MAIN(LinkWiringTest)
#include "LinkWiringTest.moc"
