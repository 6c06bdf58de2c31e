#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace talvik::library {

struct FileHead {
    bool opened = false;
    std::int64_t length = 0;
    QByteArray bytes;  // at most the bytes asked for; empty when the file was too short
};

// Opens `path` read-only, takes its length and, when it is at least `minLength` bytes long, reads
// up to `count` bytes from its start. The scan does this for every file of every search
// directory, so it costs no more system calls than opening and reading does.
FileHead readFileHead(const QString& path, int count, std::int64_t minLength);

}  // namespace talvik::library
