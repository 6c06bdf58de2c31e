#include "patching/PatchStoreFile.h"

#include "app/AtomicFile.h"
#include "app/Log.h"
#include "patching/PatchStore.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringList>

namespace talvik::patching {
namespace {

const QString kTitleLine = QStringLiteral("TALVIK v1.0 Patch Data");
const QString kWarningLine = QStringLiteral("!!! Do not modify !!!");
const QString kEndOfAssignLine = QStringLiteral("END OF ASSIGN DATA");
constexpr qsizetype kKeyLength = 6;
constexpr qsizetype kLinesPerEntry = 4;

// Files are written as UTF-8; older files in the Windows code page still load, byte for byte.
QString decodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    return text;
}

QStringList splitLines(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return lines;
}

// A field with a line break would shift every later line of the file.
QString singleLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

}  // namespace

QString patchStorePath(const QString& programDir) {
    return QDir(programDir).filePath(kPatchStoreFileName);
}

PatchStoreLoad LoadPatchStore(PatchStore& store, const QString& path, QString* error) {
    QFile file(path);
    if (!file.exists() || file.size() == 0) return PatchStoreLoad::NoFile;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return PatchStoreLoad::Unreadable;
    }
    return LoadPatchStoreData(store, file.readAll());
}

PatchStoreLoad LoadPatchStoreData(PatchStore& store, const QByteArray& data) {
    if (data.isEmpty()) return PatchStoreLoad::NoFile;
    const QStringList lines = splitLines(decodeText(data));

    // The two header lines are skipped unread: whatever they hold, the rest is read the same.
    qsizetype index = 2;
    std::vector<PatchLink> offered;
    for (; index < lines.size(); ++index) {
        const QString& line = lines[index];
        if (line == kEndOfAssignLine) {
            ++index;
            break;
        }
        if (line.isEmpty()) continue;
        offered.push_back({line.left(kKeyLength), line.mid(kKeyLength + 1)});
    }

    std::vector<PatchEntry> entries;
    auto lineAt = [&](qsizetype i) { return i < lines.size() ? lines[i] : QString(); };
    for (; index < lines.size(); index += kLinesPerEntry) {
        PatchEntry entry{lineAt(index), lineAt(index + 1), lineAt(index + 2), lineAt(index + 3)};
        if (entry.id.isEmpty() || entry.kind.isEmpty()) continue;
        entries.push_back(std::move(entry));
    }

    store.replaceSaved(std::move(entries), std::move(offered));
    return PatchStoreLoad::Loaded;
}

std::optional<QString> loadPatchStoreAtStart(PatchStore& store, const QString& programDir,
                                             Log& log) {
    const QString path = patchStorePath(programDir);
    QString error;
    if (LoadPatchStore(store, path, &error) == PatchStoreLoad::Unreadable)
        log.append(QStringLiteral("ERROR: Can't read ") + path + QStringLiteral(" (") + error +
                   QStringLiteral("). No patches loaded."));
    return store.highestNumericId();
}

bool SavePatchStore(const PatchStore& store, const QString& path, QString* error) {
    if (store.entries().empty()) return true;
    return writeFileAtomically(path, PatchStoreData(store), error);
}

QByteArray PatchStoreData(const PatchStore& store) {
    QStringList lines{kTitleLine, kWarningLine};
    for (const PatchLink& link : store.offeredLinks()) {
        // A link read from a line shorter than a key has no ID; the key alone reads back the same,
        // where a separator would become part of the key and grow it on every save.
        const QString line = link.patchId.isEmpty() ? singleLine(link.romKey)
                                                    : singleLine(link.romKey) + QLatin1Char(' ') +
                                                          singleLine(link.patchId);
        // Read from a damaged file, "END OF" with the ID "ASSIGN DATA" would end the links early
        // and turn every later line into patches; no ROM has such a key, so the link goes.
        if (line != kEndOfAssignLine) lines << line;
    }
    lines << kEndOfAssignLine;
    for (const PatchEntry& entry : store.entries())
        lines << singleLine(entry.id) << singleLine(entry.description) << singleLine(entry.kind)
              << singleLine(entry.code);

    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return text.toUtf8();
}

}  // namespace talvik::patching
