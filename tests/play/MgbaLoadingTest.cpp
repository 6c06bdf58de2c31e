// mGBA is opened when a game is played, not at every start of the programs, and a library that
// cannot be had is said so.
#include "play/MgbaLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace talvik::play {
namespace {

// What talvik-cli printed on stderr, the dynamic loader's account of the libraries it loaded
// among it.
QString loadedWhileRunning(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Makes the dynamic loader report on stderr each library it looks for and loads. The rest of
    // the environment is passed on unchanged.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TALVIK_BIN_DIR "/talvik-cli"), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    // The message is evaluated only when the check fails, so on success stderr is still unread for
    // the return below.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().right(2000).toStdString();
    return QString::fromLocal8Bit(process.readAllStandardError());
}

TEST(MgbaLoading, OnlyAGamePlayedLoadsTheLibrary) {
    QTemporaryDir dir;
    const QString rom = dir.filePath(QStringLiteral("game.gb"));
    talvik::test::writeFile(rom, talvik::test::makeRom(talvik::test::RomSpec{}));
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString mgba = QStringLiteral(TALVIK_MGBA_LIBRARY);

    // Comes first as the counter-check: it shows that the library's name does appear in the
    // loader's report when it is loaded, without which its absence after a scan would prove
    // nothing.
    const QString played =
        loadedWhileRunning({QStringLiteral("--home"), home, QStringLiteral("play"), rom,
                            QStringLiteral("--frames"), QStringLiteral("1")});
    EXPECT_TRUE(played.contains(mgba)) << played.right(2000).toStdString();
    // The scan goes through the folder that holds the same ROM, so even finding a game must not
    // bring mGBA in.
    const QString listed =
        loadedWhileRunning({QStringLiteral("--home"), home, QStringLiteral("scan"),
                            QStringLiteral("--json"), dir.path()});
    EXPECT_FALSE(listed.contains(mgba)) << listed.right(2000).toStdString();
}

TEST(MgbaLoading, ALibraryThatCannotBeHadIsSaidSo) {
    struct Case {
        const char* file;
        const char* says;
    };
    // The first file does not exist. The second is a real library that opens but has none of the
    // emulator's functions, so the error has to name the function that was looked for.
    const Case cases[] = {
        {"libtalvik-no-such-library.so.0", "could not be loaded"},
        {"libz.so.1", "lacks GBCoreCreate"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(loadMgba(QString::fromLatin1(c.file), &error)) << c.file;
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
    }
    QString error;
    // The same call with the real library shows that the refusals above are due to the files
    // given.
    const std::optional<MgbaFunctions> real = loadMgba(QStringLiteral(TALVIK_MGBA_LIBRARY), &error);
    ASSERT_TRUE(real) << error.toStdString();
    EXPECT_NE(real->GBCoreCreate, nullptr);
    EXPECT_NE(real->GBMBCSwitchBank0, nullptr);
}

}  // namespace
}  // namespace talvik::play
