/*
 * Walks through the patch feature as a user would: two small games go into the library and the
 * list, patches are made and some switched on, the list is saved, and a second session opened with
 * that list file builds the image. The games found in the image are compared with copies in which
 * just the expected bytes were changed. The helpers reach the widgets of the tab by object name.
 * The first session has to be gone before the second starts, so that only files link the two runs.
 */
#include "library/Columns.h"
#include "library/LibraryRows.h"
#include "library/RowInfo.h"
#include "multirom/ImageBuilder.h"
#include "patching/IpsBuilder.h"
#include "support/TestSupport.h"
#include "tests/support/FileDialogAnswerer.h"
#include "tests/ui/ThrowawayHome.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/patches/PatchesPanel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using talvik::library::Column;
using talvik::ui::ShellSession;

namespace {

// Games are placed in the image in steps of this size, 32 KiB. Each game here fills two of them,
// which is four 16 KiB banks.
constexpr int kUnit = 32768;

// Two units with marked ends, so the list keeps both when it strips.
QByteArray twoUnitGame(const char* title, quint8 seed) {
    talvik::test::RomSpec spec;
    spec.title = title;
    spec.sizeBytes = 2 * kUnit;
    spec.seed = seed;
    QByteArray rom = talvik::test::makeRomWithMarkedEnd(spec);
    // Marks the end of the first unit as well, next to the end of the whole ROM marked above.
    talvik::test::markEndAt(rom, kUnit);
    // Bytes for the compare code below to find in some banks and not in others.
    rom[0x4A17] = char(0xC8);
    // The three offsets are the same place, 0x0A17, in banks 1, 3 and 2: 0x4A17 is 0x4000 + 0x0A17
    // and 0xCA17 is 0xC000 + 0x0A17. Bank 2 gets another value, so a patch applied without regard
    // to the compare value would show there.
    rom[0xCA17] = char(0xC8);
    rom[0x8A17] = char(0x11);
    // Has to come last, since the bytes set above count towards the checksum.
    talvik::test::fixChecksums(rom);
    return rom;
}

// Ends the program with a message when the widget is missing, so callers can use the pointer
// without a check.
template <typename T>
T* panelChild(ShellSession& session, const char* name) {
    T* child = session.patchesPanel().findChild<T*>(QLatin1String(name));
    if (!child) qFatal("no %s in the Patches tab", name);
    return child;
}

// The user's way of making a patch: "Add new patch", a description, and for IPS the kind chosen
// in the box and the file taken through the browse button, for Game Genie the code typed.
void makePatch(ShellSession& session, const QString& description, bool ips, const QString& code) {
    session.window().lowerTabs().addPatch->click();
    auto* descriptionEdit = panelChild<QLineEdit>(session, "PatchDescriptionEdit");
    // With everything selected, the typed text replaces the description a new patch starts with.
    descriptionEdit->selectAll();
    QTest::keyClicks(descriptionEdit, description);
    auto* codeEdit = panelChild<QLineEdit>(session, "PatchCodeEdit");
    if (ips) {
        auto* kind = panelChild<QComboBox>(session, "PatchKindBox");
        kind->setFocus();
        // One step down from the kind a new patch starts with must reach IPS; the comparison
        // catches a changed order in the box.
        QTest::keyClick(kind, Qt::Key_Down);
        QCOMPARE(kind->currentText(), QStringLiteral("IPS"));
        // Has to exist before the click, because the dialog opens and is answered while click() is
        // still running.
        talvik::test::FileDialogAnswerer answer(code);
        panelChild<QToolButton>(session, "BrowseIpsButton")->click();
        QVERIFY2(answer.answered(), qPrintable(answer.failure()));
        QCOMPARE(codeEdit->text(), code);
    } else {
        // Typed in lower case but compared with the upper-case code, so this also checks that the
        // field converts the letters.
        QTest::keyClicks(codeEdit, code.toLower());
        QCOMPARE(codeEdit->text(), code);
    }
}

// Lines count from 0 here, while the rows of selectListRow() count from 1. The item is fetched
// again for the comparison, so what counts is the state after the panel has reacted.
void switchOn(ShellSession& session, int line) {
    auto* list = panelChild<QListWidget>(session, "PatchList");
    list->setCurrentRow(line);
    list->item(line)->setCheckState(Qt::Checked);
    QCOMPARE(list->item(line)->checkState(), Qt::Checked);
}

void selectListRow(ShellSession& session, int row) {
    QTableView* grid = session.window().lowerTabs().multiRomGrid;
    grid->setCurrentIndex(grid->model()->index(row - 1, 0));
}

// Turns the file's header, path and length into a library row. The test later picks the rows by
// number, alpha as 1 and bravo as 2.
void addToLibrary(talvik::library::RomTable& rows, const QString& path) {
    const talvik::library::RomFileCheck check = talvik::library::CheckRomFile(path);
    QVERIFY(check.isRom);
    talvik::library::AddLibraryRow(
        rows, talvik::library::makeRowInfo(check.header, path, check.length), QLatin1Char('.'));
}

// Where a game starts in the image: games begin on unit boundaries after the menu block.
qsizetype gameOffset(const QByteArray& image, const QByteArray& game) {
    // These 0x50 bytes are the cartridge header with the title. It tells the two games apart, and
    // no patch of this test writes there, so it can still be found in the patched image.
    const QByteArray header = game.mid(0x100, 0x50);
    // Begins one unit in, behind the menu, and goes on only while a whole game still fits. Without
    // a match the result is -1, which the caller's check for > 0 rejects.
    for (qsizetype at = kUnit; at + game.size() <= image.size(); at += kUnit)
        if (image.mid(at + 0x100, 0x50) == header) return at;
    return -1;
}

}  // namespace

// Making patches in the "Patches" tab, keeping them over a restart through the list file and
// building an image in which exactly the switched-on ones took effect.
class PatchWalkThroughTest final : public QObject {
    Q_OBJECT

    talvik::ui::test::ThrowawayHome m_home;

    QString path(const QString& relative) const { return m_home.filePath(relative); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Building the image needs the menu ROM in the program directory. No separator is put in
        // between, so programDir() has to end in one.
        QVERIFY(QFile::copy(
            QStringLiteral(TALVIK_BIN_DIR "/") + QLatin1String(talvik::multirom::kMenuRomFileName),
            m_home.paths().programDir() + QLatin1String(talvik::multirom::kMenuRomFileName)));
    }

    void switchedOnPatchesSurviveARestartAndOnlyTheyReachTheImage() {
        QVERIFY(QDir().mkpath(path(QStringLiteral("my roms"))));
        const QByteArray alpha = twoUnitGame("ALPHA", 1);
        const QByteArray bravo = twoUnitGame("BRAVO", 2);
        const QString alphaPath = path(QStringLiteral("my roms/alpha.gb"));
        const QString bravoPath = path(QStringLiteral("my roms/bravo game.gb"));
        talvik::test::writeFile(alphaPath, alpha);
        talvik::test::writeFile(bravoPath, bravo);
        const QString ips = path(QStringLiteral("patches/bravo fix.ips"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("patches"))));
        // One plain record of five bytes in the first unit and one run of four equal bytes in the
        // second, so both record forms of an IPS file are covered.
        talvik::test::writeFile(ips, talvik::patching::test::ipsHeader() +
                                         talvik::patching::test::ipsRecord(0x2000, "FIXED") +
                                         talvik::patching::test::ipsRun(0x9000, 4, 'Z') +
                                         talvik::patching::test::ipsEnd());
        const QString listPath = path(QStringLiteral("lists/walk through.tmr"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("lists"))));

        {
            ShellSession session = m_home.session();
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            addToLibrary(session.library().rows, alphaPath);
            addToLibrary(session.library().rows, bravoPath);
            auto& list = session.multiRomTab().list();
            QVERIFY(list.AddFromLibrary(1, true));
            QVERIFY(list.AddFromLibrary(2, true));
            session.window().lowerTabs().tabs->setCurrentIndex(
                static_cast<int>(talvik::ui::LowerTab::Patches));

            selectListRow(session, 1);
            QCOMPARE(panelChild<QLabel>(session, "PatchCaption")->text(),
                     QStringLiteral("Patch for ROM \"") +
                         session.multiRomTab().entries().cell(1, Column::Title) + QLatin1Char('"'));
            makePatch(session, QStringLiteral("Every bank"), false, QStringLiteral("3E8-4AF"));
            makePatch(session, QStringLiteral("Where C8"), false, QStringLiteral("00A-17B-C49"));
            switchOn(session, 0);
            switchOn(session, 1);

            selectListRow(session, 2);
            // Aims at the same places as "Where C8" but stays unchecked. Bravo holds C8 there too,
            // so a build that applied it anyway would change those bytes and fail the last
            // comparison.
            makePatch(session, QStringLiteral("Left off"), false, QStringLiteral("FFA-17B-C49"));
            makePatch(session, QStringLiteral("The fix"), true, ips);
            switchOn(session, 1);
            QCOMPARE(panelChild<QListWidget>(session, "PatchList")->item(0)->checkState(),
                     Qt::Unchecked);

            talvik::test::FileDialogAnswerer save(listPath);
            session.window().menus().multiRom->findChild<QAction*>("SaveListAction")->trigger();
            QVERIFY2(save.answered(), qPrintable(save.failure()));
            QVERIFY(QFileInfo::exists(listPath));
            session.window().close();
        }

        // The list file comes in as a start argument, so nothing is added by hand in this run.
        ShellSession session = m_home.session({listPath});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        QCOMPARE(session.multiRomTab().entries().count(), 2);
        // The patches and their switches came back with the list.
        session.window().lowerTabs().tabs->setCurrentIndex(
            static_cast<int>(talvik::ui::LowerTab::Patches));
        selectListRow(session, 2);
        auto* lines = panelChild<QListWidget>(session, "PatchList");
        QCOMPARE(lines->count(), 2);
        QCOMPARE(lines->item(0)->text(), QStringLiteral("Left off"));
        QCOMPARE(lines->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(lines->item(1)->checkState(), Qt::Checked);

        const QString imagePath = path(QStringLiteral("out/image.gbc"));
        QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
        talvik::test::FileDialogAnswerer build(imagePath);
        session.window().menus().multiRom->findChild<QAction*>("SaveMultiRomAction")->trigger();
        QVERIFY2(build.answered(), qPrintable(build.failure()));
        const QByteArray image = talvik::test::readFile(imagePath);
        QVERIFY(!image.isEmpty());

        QByteArray alphaWanted = alpha;
        // This code has no compare part, so it writes 3E at offset 0x084A of all four banks, which
        // lie 0x4000 apart.
        for (const int at : {0x084A, 0x484A, 0x884A, 0xC84A}) alphaWanted[at] = 0x3E;
        // The compare code writes only where the byte is C8; the last bank's position is the
        // last-but-one unit's, and the later positions stop before the end.
        alphaWanted[0x4A17] = 0x00;
        alphaWanted[0xCA17] = 0x00;
        QByteArray bravoWanted = bravo;
        bravoWanted.replace(0x2000, 5, "FIXED");
        bravoWanted.replace(0x9000, 4, "ZZZZ");

        const qsizetype alphaAt = gameOffset(image, alpha);
        const qsizetype bravoAt = gameOffset(image, bravo);
        QVERIFY(alphaAt > 0 && bravoAt > 0);
        // Compares the whole game and not just the patched places, so a stray write or a changed
        // checksum would fail too.
        QVERIFY(image.mid(alphaAt, alpha.size()) == alphaWanted);
        QVERIFY(image.mid(bravoAt, bravo.size()) == bravoWanted);
        // The files themselves are never touched by a build.
        QCOMPARE(talvik::test::readFile(alphaPath), alpha);
        QCOMPARE(talvik::test::readFile(bravoPath), bravo);
    }
};

QTEST_MAIN(PatchWalkThroughTest)
#include "PatchWalkThroughTest.moc"
