#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talvik {
class Log;
}

namespace talvik::patching {

// An IPS file's offsets reach 16 MB; a larger file is refused, never read whole.
inline constexpr qint64 kMaxIpsFileBytes = qint64{16} << 20;

struct IpsOutcome {
    // The given length, or the smaller one the file's optional new-length field asks for.
    qsizetype newLength = 0;
    // False when the file is missing or not an IPS file: the data were not touched.
    bool applied = false;
    // The log lines the patch produced, in order ("WARNING: ..." texts).
    QStringList warnings;
};

// Applies the IPS file at `ipsPath` to the first `length` bytes of `data` (clamped to the data's
// size). Records are applied in file order; one that would reach past `length` is skipped as a
// whole. The file is never read past its end and nothing past `length` is written: a file cut
// short ends the patch with "File corrupted" and leaves the data as patched so far.
IpsOutcome patchWithIps(QByteArray& data, const QString& ipsPath, qsizetype length);
// The same with the IPS file's contents already read; `fileName` names it in the warnings.
IpsOutcome patchWithIpsBytes(QByteArray& data, const QByteArray& ipsFile, const QString& fileName,
                             qsizetype length);

// The same, with every warning appended to the log; returns the new length.
qsizetype ApplyIps(QByteArray& data, const QString& ipsPath, qsizetype length, Log& log);

// True when the file exists and begins with the five bytes "PATCH".
bool looksLikeIpsFile(const QString& path);

}  // namespace talvik::patching
