/*
 * Applies IPS patches to ROM data held in memory. patchWithIps reads the patch file and passes its
 * bytes to patchWithIpsBytes, which checks the header and has applyRecords run the records through
 * an IpsReader. Problems end up as warning texts in the IpsOutcome, and ApplyIps copies these to
 * the log. The data are not resized: a shorter length asked for by the patch is just returned as
 * newLength, for the caller to act on.
 */
#include "patching/Ips.h"

#include "app/Log.h"
#include "app/PlainFileRead.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace talvik::patching {
namespace {

const QByteArray kHeader = QByteArrayLiteral("PATCH");
const QByteArray kEndMarker = QByteArrayLiteral("EOF");

// Hands out the file's bytes in order and never more than there are.
class IpsReader {
public:
    explicit IpsReader(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Fewer bytes than asked for, down to none, mean the end of the file, so callers compare the
    // view's size with their count. The view points into m_bytes and is valid only while the
    // reader lives.
    QByteArrayView take(qsizetype count) {
        const qsizetype available = std::min(count, m_bytes.size() - m_position);
        const QByteArrayView view(m_bytes.constData() + m_position, available);
        m_position += available;
        return view;
    }

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
};

quint32 bigEndian(QByteArrayView bytes) {
    quint32 number = 0;
    // Without the cast a signed char such as 0xFF would widen to -1 and set all the higher bits.
    // The bytes 01 23 45 give 0x012345.
    for (const char byte : bytes) number = number << 8 | static_cast<quint8>(byte);
    return number;
}

QString invalidAddress(const QString& fileName, qsizetype end) {
    return QStringLiteral("WARNING: IPS-file ") + fileName + QStringLiteral(": Invalid address (") +
           QString::number(end) + QStringLiteral(").");
}

QString corrupted(const QString& fileName) {
    return QStringLiteral("WARNING: IPS-file ") + fileName + QStringLiteral(": File corrupted");
}

// Runs the records of an IPS file whose header has been checked. "EOF" where a record's offset
// would stand ends the patch, also right after the header: "PATCHEOF" is the empty patch.
void applyRecords(IpsReader& reader, QByteArray& data, qsizetype length, const QString& fileName,
                  IpsOutcome& outcome) {
    for (bool firstRecord = true;; firstRecord = false) {
        const QByteArrayView offsetBytes = reader.take(3);
        if (offsetBytes.size() < 3) {
            // Without an end marker the patch simply ends with the file; a file that stops
            // before its first record is cut off.
            if (firstRecord) outcome.warnings << corrupted(fileName);
            return;
        }
        // The marker takes the place of an offset, so a record at 0x454F46, the same three bytes,
        // can't be told from the end of the patch.
        if (offsetBytes == kEndMarker) {
            const QByteArrayView newLength = reader.take(3);
            // The field may only shorten: with a length of 32768, a value of 16384 is taken, while
            // 65536 or an incomplete field leaves newLength as it was.
            if (newLength.size() == 3 && static_cast<qsizetype>(bigEndian(newLength)) < length)
                outcome.newLength = bigEndian(newLength);
            return;
        }

        const qsizetype offset = bigEndian(offsetBytes);
        const QByteArrayView sizeBytes = reader.take(2);
        if (sizeBytes.size() < 2) {
            outcome.warnings << corrupted(fileName);
            return;
        }
        const qsizetype size = bigEndian(sizeBytes);
        if (size > 0) {
            const QByteArrayView chunk = reader.take(size);
            // The chunk has been taken already, so a skipped record leaves the reader at the next
            // one. With a length of 32768, offset 32760 and size 16 end at 32776 and are skipped,
            // whereas an end of exactly 32768 still fits.
            if (offset + size > length)
                outcome.warnings << invalidAddress(fileName, offset + size);
            else
                std::memcpy(data.data() + offset, chunk.data(), chunk.size());
            if (chunk.size() < size) {
                outcome.warnings << corrupted(fileName);
                return;
            }
        } else {
            // Size 0 marks a run: two bytes of count and one fill byte, so 00 10 FF writes sixteen
            // bytes of 0xFF.
            const QByteArrayView run = reader.take(3);
            if (run.size() < 3) {
                outcome.warnings << corrupted(fileName);
                return;
            }
            const qsizetype runLength = bigEndian(run.first(2));
            if (offset + runLength > length)
                outcome.warnings << invalidAddress(fileName, offset + runLength);
            else
                std::memset(data.data() + offset, static_cast<quint8>(run[2]), runLength);
        }
    }
}

}  // namespace

IpsOutcome patchWithIps(QByteArray& data, const QString& ipsPath, qsizetype length) {
    const QFileInfo info(ipsPath);
    if (!info.exists()) {
        IpsOutcome outcome;
        // Even on failure newLength is the clamped length, so a caller can use it without looking
        // at applied.
        outcome.newLength = std::clamp<qsizetype>(length, 0, data.size());
        outcome.warnings << QStringLiteral("WARNING: IPS-file ") + ipsPath +
                                QStringLiteral(" does not exist.");
        return outcome;
    }
    const QString fileName = info.fileName();
    const PlainFileRead file = readPlainFile(ipsPath, kMaxIpsFileBytes);
    if (!file.ok()) {
        IpsOutcome outcome;
        outcome.newLength = std::clamp<qsizetype>(length, 0, data.size());
        outcome.warnings << QStringLiteral("WARNING: IPS-file ") + fileName +
                                QStringLiteral(" can't be opened: ") + file.reason;
        return outcome;
    }
    return patchWithIpsBytes(data, file.bytes, fileName, length);
}

IpsOutcome patchWithIpsBytes(QByteArray& data, const QByteArray& ipsFile, const QString& fileName,
                             qsizetype length) {
    // applyRecords tests against this length alone, so the clamp is what keeps its writes inside
    // data, also for a negative or oversized length.
    length = std::clamp<qsizetype>(length, 0, data.size());
    IpsOutcome outcome;
    outcome.newLength = length;

    const QByteArray header = ipsFile.left(kHeader.size());
    if (header != kHeader) {
        // A file that stops inside "PATCH" is a cut-off patch; anything else is no patch at all.
        if (header.size() < kHeader.size() && kHeader.startsWith(header))
            outcome.warnings << corrupted(fileName);
        else
            outcome.warnings << QStringLiteral("WARNING: ") + fileName +
                                    QStringLiteral(" is not a valid IPS-file");
        return outcome;
    }

    // Set once the header matches, so it stays true when a later record is skipped or cut short.
    outcome.applied = true;
    IpsReader reader(ipsFile.sliced(kHeader.size()));
    applyRecords(reader, data, length, fileName, outcome);
    return outcome;
}

qsizetype ApplyIps(QByteArray& data, const QString& ipsPath, qsizetype length, Log& log) {
    const IpsOutcome outcome = patchWithIps(data, ipsPath, length);
    for (const QString& warning : outcome.warnings) log.append(warning);
    return outcome.newLength;
}

bool looksLikeIpsFile(const QString& path) {
    const PlainFileRead start = readPlainFileStart(path, kHeader.size());
    return start.ok() && start.bytes == kHeader;
}

}  // namespace talvik::patching
