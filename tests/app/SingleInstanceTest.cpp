/*
 * Checks that one holder of a key owns the run and that a later start with the same key gives way,
 * calling the first forward and passing it a list file if asked to. checkSingleInstance returns
 * false to the owner and true to the one that must give way. Both sides live in this one process,
 * so a call from the second reaches the first's handler when waitFor turns the event loop.
 */
#include "app/SingleInstance.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

namespace talvik {
namespace {

// The socket needs an event loop on the owning side.
QCoreApplication& application() {
    // QCoreApplication keeps references to argc and argv, so both must live as long as it does.
    // The application is created on the first call and shared by the tests that follow.
    static int argc = 1;
    static char name[] = "single-instance-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A fresh identifier in the home path gives each test its own key, so neither a parallel test run
// nor a real running instance can hold it.
QString uniqueKey() {
    return SingleInstance::keyFor(QStringLiteral("TALVIK"),
                                  QStringLiteral("/tmp/") + QUuid::createUuid().toString());
}

// The flag is taken by reference because a handler sets it from within processEvents. The result
// is the flag's last value, so false means the time ran out.
bool waitFor(const bool& flag, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!flag && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return flag;
}

// A closing slash does not change the key, while another home or no home at all does. The last
// loop limits the key to letters, digits, '-' and '_'.
TEST(SingleInstance, KeysNameTitleUserAndHome) {
    const QString plain = SingleInstance::keyFor(QStringLiteral("TALVIK"), QString());
    EXPECT_TRUE(plain.startsWith(QStringLiteral("TALVIK-")));
    const QString a = SingleInstance::keyFor(QStringLiteral("TALVIK"), QStringLiteral("/a/b"));
    EXPECT_NE(a, plain);
    EXPECT_EQ(a, SingleInstance::keyFor(QStringLiteral("TALVIK"), QStringLiteral("/a/b/")));
    EXPECT_NE(a, SingleInstance::keyFor(QStringLiteral("TALVIK"), QStringLiteral("/a/c")));
    for (QChar c : a) EXPECT_TRUE(c.isLetterOrNumber() || c == '-' || c == '_') << a.toStdString();
}

// The same home reached through a link, or with "." and ".." on the way, is the same instance.
TEST(SingleInstance, AHomeThroughALinkIsTheSameHome) {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(home, link));
    const QString key = SingleInstance::keyFor(QStringLiteral("TALVIK"), home);
    EXPECT_EQ(SingleInstance::keyFor(QStringLiteral("TALVIK"), link), key);
    // The link and its target lie in the same folder, so this path leads to home whether ".." is
    // applied to the text or to the link's target.
    EXPECT_EQ(SingleInstance::keyFor(QStringLiteral("TALVIK"), link + QStringLiteral("/../home/.")),
              key);
    // Two existing folders must still differ; otherwise a key that ignored the home would pass the
    // checks above.
    const QString other = dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    EXPECT_NE(SingleInstance::keyFor(QStringLiteral("TALVIK"), other), key);

    // The equal keys are also put to use: the run is taken under the home's key, and a start that
    // came through the link has to give way.
    SingleInstance first(key);
    ASSERT_FALSE(first.checkSingleInstance(false));
    SingleInstance second(SingleInstance::keyFor(QStringLiteral("TALVIK"), link));
    EXPECT_TRUE(second.checkSingleInstance(false));
}

// A first start that owns the run and notes when a later one calls it forward.
struct FirstInstanceRunning : ::testing::Test {
    // The handler is set before the check that takes the run, so no activation can arrive without
    // one.
    void SetUp() override {
        first.setActivationHandler([this](const QString& listFile) {
            activated = true;
            handedOver = listFile;
        });
        ASSERT_FALSE(first.checkSingleInstance(true));
    }

    // The order counts: the application must exist before the instance that needs its event loop,
    // and key is what first is built from.
    QCoreApplication& app = application();
    const QString key = uniqueKey();
    SingleInstance first{key};
    bool activated = false;
    QString handedOver;
};

TEST_F(FirstInstanceRunning, ALaterStartGivesWayAndCallsTheFirstForward) {
    SingleInstance second(key);
    EXPECT_TRUE(second.checkSingleInstance(true));
    // The second's check may return before the first has heard of it, so the flag is waited for
    // and not read at once.
    EXPECT_TRUE(waitFor(activated, 3000));
}

// The paths hold blanks, a line feed and a letter outside ASCII, so a transfer that split at any
// of these would be noticed. The last one is empty: a later start without a list still activates
// the first.
TEST_F(FirstInstanceRunning, ALaterStartHandsOverItsListFileWhole) {
    for (const QString& list : {QStringLiteral("/home/me/my lists/a b.tmr"),
                                QStringLiteral("/tmp/line\nfeed ä.TMR"), QString()}) {
        activated = false;
        // Neither a listed path nor empty, so the empty case passes only if the handler really
        // delivered an empty path.
        handedOver = QStringLiteral("unchanged");
        SingleInstance second(key);
        // Comes before the check, because the check is what calls the first forward and carries
        // the path along.
        second.handOverListFile(list);
        EXPECT_TRUE(second.checkSingleInstance(true));
        ASSERT_TRUE(waitFor(activated, 3000));
        EXPECT_EQ(handedOver, list);
    }
}

// Showing that nothing arrives takes the full wait, so the bound is much shorter than where an
// activation is expected.
TEST_F(FirstInstanceRunning, WithoutActivationTheFirstIsLeftAlone) {
    SingleInstance second(key);
    EXPECT_TRUE(second.checkSingleInstance(false));
    EXPECT_FALSE(waitFor(activated, 300));
}

// All three share one key. The second takes the run while the first still exists but has released
// it; both are gone at the end of the block, and the third finds the key free again.
TEST(SingleInstance, ReleasingLetsTheNextStartOwnTheRun) {
    application();
    const QString key = uniqueKey();
    {
        SingleInstance first(key);
        ASSERT_FALSE(first.checkSingleInstance(true));
        first.release();
        SingleInstance second(key);
        EXPECT_FALSE(second.checkSingleInstance(true));
    }
    SingleInstance third(key);
    EXPECT_FALSE(third.checkSingleInstance(true)) << "destruction lets go as well";
}

}  // namespace
}  // namespace talvik
