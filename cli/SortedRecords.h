#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace talvik::cli {

// Records of a key and a payload, taken in any order and given back in key order. Up to a
// bound they are held in memory; beyond it each full batch is sorted into a run in a temporary
// file and the runs are merged at the end, so the memory used does not grow with the number of
// records.
class SortedRecords final {
public:
    static constexpr qsizetype kDefaultBound = qsizetype{4} << 20;

    // `memoryBound`: the bytes of keys and payloads held before a run is written out.
    explicit SortedRecords(qsizetype memoryBound = kDefaultBound);
    ~SortedRecords();
    SortedRecords(const SortedRecords&) = delete;
    SortedRecords& operator=(const SortedRecords&) = delete;

    // False when a run could not be written; errorString() says why.
    bool add(QByteArray key, QByteArray payload);
    // Hands every payload to `take`, keys compared as bytes, equal keys in the order added.
    // False when a run could not be read back.
    bool drain(const std::function<void(const QByteArray& payload)>& take);
    QString errorString() const { return m_error; }

private:
    struct Record {
        QByteArray key;
        QByteArray payload;
    };

    void sortHeld();
    bool spill();

    qsizetype m_bound;
    qsizetype m_heldBytes = 0;
    std::vector<Record> m_held;
    std::vector<std::unique_ptr<QTemporaryFile>> m_runs;
    QString m_error;
};

}  // namespace talvik::cli
