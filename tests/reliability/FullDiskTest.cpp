#include "app/EventPump.h"
#include "app/IniSettingsStore.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <QTemporaryDir>
#include <functional>

using namespace talvik;
using talvik::test::readFile;

namespace {

// A real file system that runs full: a 256 KB tmpfs, for machines where the test may mount one.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        const QByteArray target = QFile::encodeName(m_mount.path());
        if (::mount("tmpfs", target.constData(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here";
        m_mounted = true;
    }
    void TearDown() override {
        if (m_mounted) ::umount(QFile::encodeName(m_mount.path()).constData());
    }
    QString path(const char* name) const { return m_mount.filePath(QString::fromLatin1(name)); }
    // Takes every block that is left.
    void fill() const {
        QFile filler(path("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    QTemporaryDir m_mount;
    bool m_mounted = false;
};

}  // namespace

TEST_F(FullDisk, WritersKeepThePreviousFileAndReportTheFullDisk) {
    const std::vector<std::pair<const char*, std::function<bool(int lines, QString* error)>>>
        writers{
            {"talvik.log",
             [this](int lines, QString* error) {
                 ManualTickSource ticks;
                 NullEventPump pump;
                 Log log{ticks, pump};
                 for (int i = 0; i < lines; ++i) log.append(QStringLiteral("line %1").arg(i));
                 return log.saveTo(path("talvik.log"), error);
             }},
            {"talvik.ini",
             [this](int lines, QString* error) {
                 IniSettingsStore store(path("talvik.ini"));
                 for (int i = 0; i < lines; ++i)
                     store.setInteger(QStringLiteral("Software\\Talvik"),
                                      QStringLiteral("V%1").arg(i), i);
                 return store.flush(error);
             }},
        };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(write(100, nullptr));
    }
    fill();
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        const QByteArray previous = readFile(path(name));
        QString error;
        EXPECT_FALSE(write(2000, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(readFile(path(name)) == previous);
    }
}
