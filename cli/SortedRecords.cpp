/*
 * Sorts records by key with a limited amount held in memory. Added records gather in a batch; when
 * its bytes reach the bound, the batch is sorted and written to a temporary file as one run.
 * Draining either sorts the batch in place, if no run was ever written, or writes the rest as a
 * last run and merges them all, holding one record of each run at a time. All records must be
 * added before the drain, which empties the store.
 */
#include "cli/SortedRecords.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>
#include <algorithm>
#include <optional>

namespace talvik::cli {

namespace {

// One run read back record by record.
class RunReader {
public:
    explicit RunReader(QTemporaryFile& file) : m_stream(&file) {}
    // Reads the next record; false at the end, or when the run is damaged (see failed()).
    bool next() {
        // Asked before reading, so that a run that ends cleanly keeps the status Ok and isn't
        // taken for a damaged one.
        if (m_stream.atEnd()) return false;
        m_stream >> key >> payload;
        return m_stream.status() == QDataStream::Ok;
    }
    bool failed() const { return m_stream.status() != QDataStream::Ok; }

    QByteArray key;
    QByteArray payload;

private:
    QDataStream m_stream;
};

}  // namespace

SortedRecords::SortedRecords(qsizetype memoryBound) : m_bound(memoryBound) {}

SortedRecords::~SortedRecords() = default;

bool SortedRecords::add(QByteArray key, QByteArray payload) {
    // Counts the bytes of keys and payloads only, not what the containers need on top.
    m_heldBytes += key.size() + payload.size();
    m_held.push_back({std::move(key), std::move(payload)});
    // The run is written as soon as the bound is reached, so one record larger than the bound
    // makes a run by itself.
    return m_heldBytes < m_bound || spill();
}

void SortedRecords::sortHeld() {
    // Stable, because records with equal keys must keep the order they were added in.
    std::stable_sort(m_held.begin(), m_held.end(),
                     [](const Record& a, const Record& b) { return a.key < b.key; });
}

bool SortedRecords::spill() {
    sortHeld();
    auto run = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                QStringLiteral("/talvik-cli-sort-XXXXXX"));
    if (!run->open()) {
        m_error = run->errorString();
        return false;
    }
    QDataStream out(run.get());
    for (const Record& record : m_held) out << record.key << record.payload;
    // The flush brings write errors to light here, while the batch is still held in memory; it is
    // dropped only after the run is known to be written.
    if (out.status() != QDataStream::Ok || !run->flush()) {
        m_error = run->errorString();
        return false;
    }
    // Back to the start, as the reader in drain() begins at the file's current position.
    run->seek(0);
    m_runs.push_back(std::move(run));
    m_held.clear();
    m_held.shrink_to_fit();
    m_heldBytes = 0;
    return true;
}

bool SortedRecords::drain(const std::function<void(const QByteArray& payload)>& take) {
    if (m_runs.empty()) {
        sortHeld();
        for (const Record& record : m_held) take(record.payload);
        m_held.clear();
        return true;
    }
    if (!m_held.empty() && !spill()) return false;
    std::vector<std::unique_ptr<RunReader>> readers;
    std::vector<bool> live;
    for (const auto& run : m_runs) {
        readers.push_back(std::make_unique<RunReader>(*run));
        live.push_back(readers.back()->next());
    }
    // Runs were written in the order the records came, so on equal keys the earlier run wins.
    for (;;) {
        // One step of the merge: of the runs that still have a record, take the one with the least
        // key, then advance that run alone. Runs A, C and B, D come out as A, B, C, D.
        std::optional<std::size_t> least;
        for (std::size_t r = 0; r < readers.size(); ++r)
            if (live[r] && (!least || readers[r]->key < readers[*least]->key)) least = r;
        if (!least) break;
        take(readers[*least]->payload);
        live[*least] = readers[*least]->next();
    }
    // Looked at only after the merge, because a damaged run just seems to end early. By then
    // `take` has had the other payloads, so on false the caller holds an incomplete result.
    for (const auto& reader : readers)
        if (reader->failed()) {
            m_error = QStringLiteral("a sorted run of the output could not be read back");
            return false;
        }
    m_runs.clear();
    return true;
}

}  // namespace talvik::cli
