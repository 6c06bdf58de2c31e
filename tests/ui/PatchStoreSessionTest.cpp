/*
 * Runs the whole shell once or twice against a throwaway home and checks the patch store and the
 * PatchID counter, both in the session and on disk. A test may first put settings and a patch file
 * into its home, and only then calls readySession(), because the start is what reads them. Closing
 * the window writes the counter back, so the stored value is compared after close(). Two sessions
 * of one test share the home, which is how the second run sees what the first one left.
 */
#include "app/IniSettingsStore.h"
#include "app/SettingsFile.h"
#include "patching/PatchStore.h"
#include "patching/PatchStoreFile.h"
#include "ui/MainWindow.h"
#include "ui/ShellSession.h"
#include "ui/patches/PatchesPanel.h"

#include "support/TestSupport.h"
#include "tests/ui/ThrowawayHome.h"

#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace talvik;
using patching::kFirstPatchId;

// The patch store over whole runs of the shell: read at the deferred start, written at the end,
// and one counter for new patch IDs shared with the stored "PatchID".
class PatchStoreSessionTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;

    // Starts a session and runs the event loop until it is ready, as the store is read only at the
    // deferred start. A timeout gives null instead of a QVERIFY, whose bare return does not
    // compile in a function with a result, so callers check the pointer.
    std::unique_ptr<ui::ShellSession> readySession() {
        auto session = std::make_unique<ui::ShellSession>(m_home->paths(), QStringList{},
                                                          m_home->guard(), m_home->ticks());
        session->start();
        if (!QTest::qWaitFor([&] { return session->state().ready; })) return nullptr;
        return session;
    }

    // The values go in unchanged below the section line, so they have to be complete lines in the
    // syntax of the settings file.
    void writeSettings(const QString& values) {
        m_home->writeSettings((QStringLiteral("[TALVIK]\n") + values).toUtf8());
    }

    // Saves entries that differ only in their ID and adds no link to a ROM. That is why
    // offeredLinks() later counts just the patches a test makes itself.
    void writePatchFile(const QStringList& ids) {
        patching::PatchStore file;
        for (const QString& id : ids)
            file.appendEntry({id, QStringLiteral("Infinite lives"), patching::kKindGameGenie,
                              QStringLiteral("00A-17B-C49")});
        QVERIFY(
            patching::SavePatchStore(file, patching::patchStorePath(m_home->paths().programDir())));
    }

    // Opens the settings file afresh on each call, so the result is what was saved and not the
    // running session's own counter.
    std::optional<std::int32_t> storedCounter() const {
        return IniSettingsStore(m_home->paths().settingsFile()).integerValue(mainKey(), "PatchID");
    }

private Q_SLOTS:
    // A new home for each test keeps patch files and counters of one test out of the next.
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
    }

    void patchesAndTheirCounterSurviveTheRun() {
        {
            const auto first = readySession();
            QVERIFY(first);
            QCOMPARE(first->patches().patchId(), kFirstPatchId);
            // Game Genie and IPS patches draw from the same counter, so the second ID follows the
            // first although the kind differs.
            QCOMPARE(first->patches().createPatch("0A1B2C", patching::kKindGameGenie),
                     QString::number(kFirstPatchId));
            QCOMPARE(first->patches().createPatch("0A1B2C", patching::kKindIps),
                     QString::number(kFirstPatchId + 1));
            first->window().close();
        }
        // The first session is destroyed by now, and two IDs were handed out, so the stored
        // counter is two above the first.
        QCOMPARE(storedCounter(), std::optional<std::int32_t>(kFirstPatchId + 2));
        QVERIFY(QFile::exists(patching::patchStorePath(m_home->paths().programDir())));

        const auto second = readySession();
        QVERIFY(second);
        QCOMPARE(second->patches().entries().size(), std::size_t(2));
        QCOMPARE(second->patches().offeredLinks().size(), std::size_t(2));
        // A new patch never takes the ID of one made in an earlier run.
        QCOMPARE(second->patches().createPatch("0A1B2C", patching::kKindGameGenie),
                 QString::number(kFirstPatchId + 2));
        second->window().close();
        QCOMPARE(storedCounter(), std::optional<std::int32_t>(kFirstPatchId + 3));
    }

    // The counter must end up above each numeric ID in the file and is not lowered: 12 and 41
    // against a stored 7 give 41 + 1 = 42, 41 against 100 leaves 100, and abc is no number, so 7
    // stays.
    void storedCounterIsRaisedAboveTheLoadedIds_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("expected");
        QTest::newRow("counter behind the file") << 7 << QStringList{"12", "41"} << 42;
        QTest::newRow("counter ahead of the file") << 100 << QStringList{"41"} << 100;
        QTest::newRow("no numeric ID") << 7 << QStringList{"abc"} << 7;
    }
    void storedCounterIsRaisedAboveTheLoadedIds() {
        QFETCH(int, stored);
        QFETCH(QStringList, ids);
        QFETCH(int, expected);
        // The number is written as eight hexadecimal digits padded with zeros, so 100 becomes
        // dword:00000064.
        writeSettings(
            QStringLiteral("\"PatchID\"=dword:%1\n").arg(stored, 8, 16, QLatin1Char('0')));
        writePatchFile(ids);

        const auto session = readySession();
        QVERIFY(session);
        // An entry with a non-numeric ID is still loaded; it just has no say in the counter.
        QCOMPARE(session->patches().entries().size(), std::size_t(ids.size()));
        QCOMPARE(session->patches().patchId(), expected);
        session->window().close();
        QCOMPARE(storedCounter(), std::optional<std::int32_t>(expected));
    }

    // ID 41 in the file lifts the stored 7 to 42. Two new patches take 42 and 43, one is deleted,
    // and the counter still ends at 44, because deleting does not give an ID back.
    void patchesTabMakesPatchesWithTheSharedCounter() {
        writeSettings(QStringLiteral("\"PatchID\"=dword:00000007\n\"IPS_dir\"=\"/roms/ips\"\n"));
        writePatchFile({QStringLiteral("41")});
        const auto session = readySession();
        QVERIFY(session);
        ui::patches::PatchesPanel& panel = session->patchesPanel();
        const ui::LowerTabs& tab = session->window().lowerTabs();
        QVERIFY(tab.patchEditorArea->isAncestorOf(&panel));
        QCOMPARE(panel.ipsStartDir(), QStringLiteral("/roms/ips"));

        panel.showRomPatches(patching::EditorRom{QStringLiteral("0A1B2C"), QStringLiteral("GAME")});
        tab.addPatch->click();
        QCOMPARE(panel.editor().lines().size(), std::size_t(1));
        QCOMPARE(panel.editor().lines().front().id, QStringLiteral("42"));
        tab.addPatch->click();
        tab.deletePatch->click();
        QCOMPARE(panel.editor().lines().size(), std::size_t(1));
        QCOMPARE(session->patches().offeredLinks().size(), std::size_t(1));

        panel.setIpsStartDir(QStringLiteral("/roms/more"));
        session->window().close();
        QCOMPARE(storedCounter(), std::optional<std::int32_t>(44));
        QCOMPARE(IniSettingsStore(m_home->paths().settingsFile()).stringValue(mainKey(), "IPS_dir"),
                 std::optional<QString>(QStringLiteral("/roms/more")));
    }

    // Every change made in the "Patches" tab is in "patch.dat" at once, before the run ends.
    void eachChangeIsWrittenAtOnce() {
        const auto session = readySession();
        QVERIFY(session);
        const QString path = patching::patchStorePath(m_home->paths().programDir());
        ui::patches::PatchesPanel& panel = session->patchesPanel();
        const ui::LowerTabs& tab = session->window().lowerTabs();
        panel.showRomPatches(patching::EditorRom{QStringLiteral("0A1B2C"), QStringLiteral("GAME")});
        // Starting up and showing a ROM must not create the file, so the writes checked below come
        // from the edits.
        QVERIFY(!QFile::exists(path));

        // Loads the file into a new store on each call, which proves that a change is on disk
        // while the session still runs.
        auto stored = [&path] {
            patching::PatchStore file;
            patching::LoadPatchStore(file, path);
            return file;
        };
        tab.addPatch->click();
        QCOMPARE(stored().entries().size(), std::size_t(1));
        QCOMPARE(stored().offeredLinks().size(), std::size_t(1));
        auto* description = panel.findChild<QLineEdit*>(QStringLiteral("PatchDescriptionEdit"));
        QVERIFY(description);
        description->setFocus();
        // End puts the cursor behind the default text "New Patch", so the typed characters are
        // added to it.
        QTest::keyClick(description, Qt::Key_End);
        QTest::keyClicks(description, QStringLiteral(" X"));
        QCOMPARE(stored().entries().front().description, QStringLiteral("New Patch X"));
        tab.deletePatch->click();
        QVERIFY(stored().offeredLinks().empty());
        // The run's end writes what the tab wrote already.
        const QByteArray written = talvik::test::readFile(path);
        session->window().close();
        QCOMPARE(talvik::test::readFile(path), written);
    }
};

QTEST_MAIN(PatchStoreSessionTest)
#include "PatchStoreSessionTest.moc"
