/*
 * Checks which folder a dialog starts in and which folders a first start stores, against a home
 * folder made in a temporary directory. The fixture points HOME and XDG_CONFIG_HOME there before
 * each test and writes the saved values back afterwards, so the desktop of whoever runs the tests
 * plays no part. Folders come and go between calls within a test, so the answers must follow the
 * disk and not an earlier result.
 */
#include "app/DefaultFolders.h"
#include "app/IniSettingsStore.h"
#include "app/SettingsFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace talvik;

namespace {

#ifndef Q_OS_WIN
// A home folder of its own, and a configuration folder that may name the desktop.
class DefaultFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(".config").toLocal8Bit());
    }
    void TearDown() override {
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }
    QString home(const QString& below = {}) const {
        return below.isEmpty() ? m_home.path() : m_home.filePath(below);
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

TEST_F(DefaultFoldersTest, TheDesktopFolderWhenThereIsOneElseHome) {
    EXPECT_EQ(defaultDialogFolder(), home());
    QDir().mkpath(home("Desktop"));
    EXPECT_EQ(defaultDialogFolder(), home("Desktop"));
    // The desktop the user named for XDG.
    QDir().mkpath(home("Schreibtisch"));
    // Desktop still exists here, so the folder named in user-dirs.dirs has to win over it.
    test::writeFile(home(".config/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(defaultDialogFolder(), home("Schreibtisch"));
    EXPECT_EQ(defaultTempFolder(), QDir::tempPath());
}

TEST_F(DefaultFoldersTest, AStoredFolderThatIsGoneFallsBack) {
    QDir().mkpath(home("Desktop"));
    QDir().mkpath(home("saves"));
    // A stored folder is used only if it exists and is a folder; a missing path, a Windows path,
    // an empty string and a plain file all give the desktop.
    const struct {
        QString stored;
        QString opened;
    } cases[] = {
        {home("saves"), home("saves")},
        {home("gone"), home("Desktop")},
        {QStringLiteral("c:\\windows\\desktop"), home("Desktop")},
        {QString(), home("Desktop")},
        {home("saves/file.sav"), home("Desktop")},
    };
    // The file must exist before the loop, or the last case would only test another missing path.
    test::writeFile(home("saves/file.sav"), "x");
    for (const auto& c : cases)
        EXPECT_EQ(dialogStartFolder(c.stored), c.opened) << c.stored.toStdString();
    // Without a desktop the fallback goes one step further, to the home folder.
    QDir(home("Desktop")).removeRecursively();
    EXPECT_EQ(dialogStartFolder(home("gone")), home());
}

// A first start writes this system's folders, not the Windows ones.
TEST_F(DefaultFoldersTest, FirstStartStoresTheseFolders) {
    QDir().mkpath(home("Desktop"));
    IniSettingsStore store(home("talvik.ini"));
    const StoredState state = loadSettings(store, nullptr, 2, {1024, 768});
    for (const QString& folder : {state.sramDir, state.romListDir, state.logDir, state.multiRomDir,
                                  state.ipsDir, state.settings.EmuDefPath})
        EXPECT_EQ(folder, home("Desktop"));
    EXPECT_EQ(state.settings.TempDir, QDir::tempPath());
    // The defaults must also be in the store itself, not just in the returned state.
    EXPECT_EQ(store.stringValue(mainKey(), "SRAM_Dir"), std::optional<QString>(home("Desktop")));
    EXPECT_EQ(store.stringValue(mainKey(), "TempDir"), std::optional<QString>(QDir::tempPath()));
}
#endif

}  // namespace
