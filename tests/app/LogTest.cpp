/*
 * Checks the log from stamp to file: how lines are formatted, how sinks follow them, how the log
 * is saved, and how the log file option is taken from the arguments. In the fixture, append() puts
 * a stamped line into the log, passes it to the attached sinks and lets pending events run once.
 * One sink mirrors the shown lines in memory, the other writes them to a file that outlives
 * removals and clearing. The start tick has to be set before the first append, as stamps count
 * from it.
 */
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/LogFile.h"
#include "app/TickSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace talvik;

namespace {

class CountingPump final : public EventPump {
public:
    void pumpEvents() override { ++calls; }
    int calls = 0;
};

// shown changes only through these two calls, so comparing it with log.lines() proves that the
// sink was told of every change.
class RecordingSink final : public LogSink {
public:
    void lineAppended(const QString& line) override { shown << line; }
    void cleared() override { shown.clear(); }
    QStringList shown;
};

struct LogFixture : ::testing::Test {
    // Starting far from zero shows that stamps count from the start tick and not from the raw
    // counter.
    ManualTickSource ticks{1'000'000};
    CountingPump pump;
    RecordingSink sink;
    Log log{ticks, pump};
    void SetUp() override {
        log.setStartTick(ticks.nowMs());
        log.addSink(&sink);
    }
};

}  // namespace

// Five digits are a minimum and not a limit: 123456 keeps its sixth digit.
TEST(LogStamp, TenthsAreZeroFilledToFiveDigits) {
    const struct {
        std::uint32_t tenths;
        const char* stamp;
    } cases[] = {{0, "00000"},    {9, "00009"},     {10, "00010"},     {123, "00123"},
                 {9999, "09999"}, {10000, "10000"}, {123456, "123456"}};
    for (const auto& c : cases) EXPECT_EQ(Log::formatStamp(c.tenths), QLatin1String(c.stamp));
}

TEST_F(LogFixture, LineCarriesBulletStampAndMessage) {
    ticks.advance(12340);
    log.append(QStringLiteral("X-Changer enabled."));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines()[0], QString::fromUtf8("\u2022 00123: X-Changer enabled."));
    EXPECT_EQ(sink.shown, log.lines());
}

TEST_F(LogFixture, StampsAtTheEdgesOfTheSecondRange) {
    // 50 ms is half a tenth and still gives 00000. The second advance brings the total to exactly
    // 1000000 ms, which is 10000 tenths and fills the five digits without padding.
    ticks.advance(50);
    log.append(QStringLiteral("a"));
    ticks.advance(1000 * 1000 - 50);
    log.append(QStringLiteral("b"));
    EXPECT_TRUE(log.lines()[0].startsWith(QString::fromUtf8("\u2022 00000: ")));
    EXPECT_TRUE(log.lines()[1].startsWith(QString::fromUtf8("\u2022 10000: ")));
}

TEST_F(LogFixture, StampSurvivesTheTickCounterWrapping) {
    ManualTickSource wrapping(0xFFFFFF00u);
    Log wrapped(wrapping, pump);
    wrapped.setStartTick(wrapping.nowMs());
    // The counter goes from 0xFFFFFF00 to 0x00000100. Unsigned subtraction still yields 0x200, or
    // 512 ms, hence 5 tenths.
    wrapping.advance(0x200);  // wraps past zero
    wrapped.append(QStringLiteral("m"));
    EXPECT_TRUE(wrapped.lines()[0].startsWith(QString::fromUtf8("\u2022 00005: ")));
}

// An empty message gets neither bullet nor stamp, so it can serve as a blank separator line.
TEST_F(LogFixture, EmptyMessageGivesEmptyLine) {
    log.append(QString());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].isEmpty());
}

TEST_F(LogFixture, AppendLetsPendingEventsRunEachTime) {
    log.append(QStringLiteral("one"));
    log.append(QStringLiteral("two"));
    EXPECT_EQ(pump.calls, 2);
}

// trace() must not pump events either, so calling it can't let other handlers run in between.
TEST_F(LogFixture, TraceLeavesLogAndSinkUntouched) {
    log.trace(QStringLiteral("Registry wird gelesen."));
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(sink.shown.isEmpty());
    EXPECT_EQ(pump.calls, 0);
}

TEST_F(LogFixture, RemoveFirstLineAndClearKeepSinkInStep) {
    log.append(QStringLiteral("first"));
    log.append(QStringLiteral("second"));
    // The sink has no call of its own for a removed line, so shown can only end up right by being
    // cleared and given the remaining lines again.
    log.removeFirstLine();
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].endsWith(QLatin1String("second")));
    EXPECT_EQ(sink.shown, log.lines());
    log.clear();
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_TRUE(sink.shown.isEmpty());
    log.removeFirstLine();  // on an empty log: nothing to do, no crash
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(LogFixture, SaveWritesUtf8WithCrLfAndEmptyLogGivesEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvik.log"));
    // The error pointer is optional; null is accepted here.
    ASSERT_TRUE(log.saveTo(path, nullptr));
    EXPECT_TRUE(test::readFile(path).isEmpty());

    log.append(QStringLiteral("Grüße"));
    log.append(QString());
    ASSERT_TRUE(log.saveTo(path, nullptr));
    // The literal is split before the e because e is a hex digit: written in one piece, the escape
    // would read on as \x9Fe. The lone CR LF at the end is the empty message.
    EXPECT_EQ(test::readFile(path), QByteArray("\xE2\x80\xA2 00000: Gr\xC3\xBC\xC3\x9F"
                                               "e\r\n\r\n"));
}

TEST_F(LogFixture, SaveIntoMissingFolderFailsWithReason) {
    QTemporaryDir dir;
    QString error;
    log.append(QStringLiteral("x"));
    EXPECT_FALSE(log.saveTo(dir.filePath(QStringLiteral("no/such/dir/a.log")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(LogFixture, LogFileGetsEachLineAsItIsLoggedAndKeepsWhatItHeld) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.log"));
    // The earlier contents must still be there afterwards, so open() has to append and not
    // truncate.
    test::writeFile(path, "earlier run\r\n");
    LogFile file;
    ASSERT_TRUE(file.open(path, nullptr));
    log.addSink(&file);

    log.append(QStringLiteral("Grüße"));
    // Nothing is held back: the line is in the file before anything else happens.
    EXPECT_EQ(test::readFile(path),
              QByteArray("earlier run\r\n\xE2\x80\xA2 00000: Gr\xC3\xBC\xC3\x9F"
                         "e\r\n"));
    // In the file the empty message becomes a bare CR LF.
    log.append(QString());
    log.append(QStringLiteral("last"));
    // The pane may forget lines; the file keeps them.
    log.removeFirstLine();
    log.clear();
    EXPECT_EQ(test::readFile(path),
              QByteArray("earlier run\r\n\xE2\x80\xA2 00000: Gr\xC3\xBC\xC3\x9F"
                         "e\r\n\r\n\xE2\x80\xA2 00000: last\r\n"));
    EXPECT_TRUE(sink.shown.isEmpty());
    // file is a local and is destroyed before the fixture's log, so it has to be detached here or
    // the log would keep a pointer to a dead sink.
    log.removeSink(&file);
}

TEST(LogFileOpen, AFolderIsRefusedWithItsReason) {
    QTemporaryDir dir;
    LogFile file;
    QString error;
    EXPECT_FALSE(file.open(dir.path(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(LogFileOption, TakenInBothSpellingsTheLastWinning) {
    // The path is an optional to tell two cases apart: no option at all gives nullopt, while an
    // option at the end without a value gives an empty path. Both are taken out of the arguments
    // correctly only if rest matches too.
    const struct {
        QStringList args;
        std::optional<QString> path;
        QStringList rest;
    } cases[] = {
        {{"list.tmr"}, std::nullopt, {"list.tmr"}},
        {{"--log-file", "a.log", "list.tmr"}, QStringLiteral("a.log"), {"list.tmr"}},
        {{"--log-file=b.log", "--simulate"}, QStringLiteral("b.log"), {"--simulate"}},
        {{"--log-file=a.log", "--log-file", "c.log"}, QStringLiteral("c.log"), {}},
        {{"x", "--log-file"}, QString(), {"x"}},
    };
    for (const auto& c : cases) {
        // takeLogFileOption edits its list in place, so it gets a copy and c.args stays intact for
        // the failure message.
        QStringList args = c.args;
        EXPECT_EQ(takeLogFileOption(args), c.path) << c.args.join(' ').toStdString();
        EXPECT_EQ(args, c.rest) << c.args.join(' ').toStdString();
    }
}
