#pragma once

#include <QString>
#include <QTemporaryDir>

namespace talvik::test {

// A real file system that runs full: a small tmpfs mounted for the test, where the machine lets
// the test mount one (as root). Filled, it refuses every further block, as a full disk does.
class SmallTmpfs final {
public:
    explicit SmallTmpfs(int kilobytes = 300);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Takes every block that is left, with one file named "filler".
    void fill() const;
    // Gives the blocks of fill() back.
    void unfill() const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// The sizes a writer is tried at on a full disk: nothing, one byte, around a page and the buffers
// of the write path, and a few megabytes.
inline constexpr qint64 kFullDiskSizes[] = {0,      1,       100,           4095,   4096,  4097,
                                            16383,  16384,   16385,         65535,  65536, 65537,
                                            200000, 1 << 20, (1 << 20) + 1, 3 << 20};

}  // namespace talvik::test
