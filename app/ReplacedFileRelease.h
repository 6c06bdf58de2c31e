#pragma once

#include <QString>

namespace talvik {

// Replacing a large file that is already on the disk makes the filesystem free its blocks inside
// the rename, which can cost more than writing the new file. Holding the old file open across
// the rename moves that work to the moment the handle closes, and that close is done off the
// caller's thread. The replace itself is untouched: the new file is complete and flushed before
// it takes the name, and a crash before the close only leaves an orphan the filesystem reclaims.
class ReplacedFileHold final {
public:
    // Holds the regular file currently under `path`, if there is one and it can be opened.
    explicit ReplacedFileHold(const QString& path);
    ~ReplacedFileHold();  // closes at once if release() was not called
    ReplacedFileHold(const ReplacedFileHold&) = delete;
    ReplacedFileHold& operator=(const ReplacedFileHold&) = delete;

    // Hands the handle to the background closer; call once the replace has succeeded.
    void release();

private:
    int m_handle = -1;
};

// Waits until every handle given to release() is closed.
void finishReplacedFileReleases();

}  // namespace talvik
