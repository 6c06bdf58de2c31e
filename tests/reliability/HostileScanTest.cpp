#include "app/BusyIndicator.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "library/LibraryScan.h"
#include "library/LibraryState.h"
#include "palette/PaletteDatabase.h"
#include "support/RomTableText.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>

using namespace talvik;
using talvik::test::makeRom;
using talvik::test::writeFile;

namespace {

// Measures the longest stretch of wall-clock time the scan spends without pumping events: the
// time the window would not respond.
class MeasuringPump final : public EventPump {
public:
    MeasuringPump() { m_clock.start(); }
    void pumpEvents() override {
        m_longestMs = std::max(m_longestMs, m_clock.restart());
        ++m_pumps;
    }
    qint64 finish() {
        pumpEvents();
        return m_longestMs;
    }
    int pumps() const { return m_pumps; }

private:
    QElapsedTimer m_clock;
    qint64 m_longestMs = 0;
    int m_pumps = 0;
};

// A folder holding three ROMs among thousands of files that are none, files that cannot be read
// as files, names that are no UTF-8, very long names and symbolic links that loop.
class HostileScan : public ::testing::Test {
protected:
    void SetUp() override {
        m_games = QDir(m_root.path()).filePath(QStringLiteral("games"));
        QDir().mkpath(m_games);
        for (const char* title : {"ALPHA", "BRAVO", "CHARLIE"}) {
            test::RomSpec spec;
            spec.title = title;
            writeFile(game(QString::fromLatin1(title).toLower() + ".gb"), makeRom(spec));
        }
        for (int i = 0; i < 4000; ++i)
            writeFile(game(QStringLiteral("note%1.txt").arg(i)), "not a rom");
        // Big enough to be looked at, without the logo.
        for (int i = 0; i < 300; ++i)
            writeFile(game(QStringLiteral("junk%1.gb").arg(i)), QByteArray(40000, char(i)));
        QDir().mkpath(game("folder.gb"));
        ASSERT_EQ(::mkfifo(native("pipe.gb").constData(), 0644), 0);
        ASSERT_EQ(::symlink("self.gb", native("self.gb").constData()), 0);
        ASSERT_EQ(::symlink("pong.gb", native("ping.gb").constData()), 0);
        ASSERT_EQ(::symlink("ping.gb", native("pong.gb").constData()), 0);
        ASSERT_EQ(::symlink(".", native("here.gb").constData()), 0);
        ASSERT_EQ(::symlink("nowhere/at/all.gb", native("dangling.gb").constData()), 0);
        test::RomSpec other;
        other.title = "NOUTF8";
        writeRaw(nonUtf8Name(), makeRom(other));
        writeFile(game(QString(250, QLatin1Char('n')) + ".gb"), QByteArray(40000, 'x'));
        if (::geteuid() != 0) {
            writeFile(game("locked.gb"), makeRom({}));
            ::chmod(native("locked.gb").constData(), 0);
        }
        // A search directory nested so deep its path is far longer than most programs expect.
        QString deep = m_root.path();
        while (deep.size() < 3800) deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
        ASSERT_TRUE(QDir().mkpath(deep));
        m_deep = deep;
        test::RomSpec far;
        far.title = "DEEP";
        writeFile(deep + "/deep.gb", makeRom(far));
        ASSERT_EQ(::symlink(".", QFile::encodeName(m_root.path() + "/cycle").constData()), 0);
    }
    // QDir cannot name this file to remove it, so the test does.
    void TearDown() override { ::unlink(nonUtf8Name().constData()); }
    QByteArray nonUtf8Name() const { return QFile::encodeName(m_games) + "/\xff\xfe\x80.gb"; }
    QString game(const QString& name) const { return m_games + QLatin1Char('/') + name; }
    QByteArray native(const char* name) const {
        return QFile::encodeName(game(QString::fromLatin1(name)));
    }
    static void writeRaw(const QByteArray& nativePath, const QByteArray& data) {
        const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, data.constData(), data.size()), data.size());
        ::close(fd);
    }
    // Lets a scan stuck on opening the FIFO go on, so that a hang fails the test instead of
    // holding it for ever.
    void releasePipe() const {
        const int fd = ::open(native("pipe.gb").constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }

    QTemporaryDir m_root;
    QString m_games;
    QString m_deep;
};

}  // namespace

TEST_F(HostileScan, SkipsWhatIsNoReadableRomAndKeepsTheWindowResponsive) {
    ManualTickSource ticks;
    MeasuringPump pump;
    Log log{ticks, pump};
    palette::PaletteDatabase palettes;
    library::LibraryState library;
    library::LibraryServices services{log, pump, palettes, nullptr, nullptr, QLatin1Char('.')};
    library.searchDirs.setDirs(
        {m_games, m_deep, m_root.path() + "/cycle", m_root.path() + "/absent"});

    auto scan =
        std::async(std::launch::async, [&] { return ScanSearchDirs(library, false, services); });
    const bool finished = scan.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!finished) releasePipe();
    ASSERT_TRUE(finished) << "the scan hung";
    const int found = scan.get();
    const qint64 longestMs = pump.finish();
    std::printf("[ SCAN     ] %d pumps, longest gap between two %lld ms\n", pump.pumps(),
                static_cast<long long>(longestMs));

    QStringList titles = talvik::test::titlesOf(library.rows);
    titles.sort();
    // The ROM whose name is no UTF-8 cannot be opened through a QString, so it is left out, but
    // the log names it.
    EXPECT_EQ(titles, (QStringList{"ALPHA", "BRAVO", "CHARLIE", "DEEP"}));
    EXPECT_TRUE(
        test::logMessages(log.lines())
            .contains(QStringLiteral("WARNING: ") + m_games +
                      QStringLiteral("/\\xFF\\xFE\\x80.gb skipped: the name is not valid UTF-8.")));
    EXPECT_GE(found, 4);
    EXPECT_FALSE(library.scanRunning);
    EXPECT_LT(longestMs, 250) << "the window would freeze";
}
