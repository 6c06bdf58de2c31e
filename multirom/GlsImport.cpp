/*
 * Replaces a MultiROM list with the files that a text list names. Both checks that can refuse the
 * file come before the list is cleared, so a refusal leaves the old entries standing. From then on
 * the result is Imported, whatever became of the single files.
 */
#include "multirom/GlsImport.h"

#include "app/Log.h"
#include "multirom/ListFileText.h"
#include "multirom/MultiRomList.h"

#include <QFileInfo>
#include <algorithm>

namespace talvik::multirom {

namespace {

void LogFailure(MultiRomList& list, int code, const QString& name, const QString& reason = {}) {
    list.log().append(QStringLiteral("IO-Error ") + QString::number(code) +
                      QStringLiteral(" occured while trying to load Gangaboy-MultiROM-list \"") +
                      name + QLatin1Char('"') +
                      (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + ')'));
}

}  // namespace

GlsImport ImportGlsList(const QString& path, MultiRomList& list) {
    const QString name = QFileInfo(path).fileName();
    const PlainFileRead file = readPlainFile(path, kMaxListFileBytes);
    if (!file.ok()) {
        LogFailure(list, IoErrorCode(file), name, file.reason);
        return GlsImport::Unreadable;
    }
    const QStringList lines = SplitLines(DecodeListText(file.bytes));
    // The count must be the whole line; "12 games" is not a Gangaboy list.
    const QString first = lines.value(0).trimmed();
    // The test for an empty line is needed because all_of is true for an empty range.
    const bool numeric = !first.isEmpty() && std::all_of(first.begin(), first.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    const int count = LeadingCount(first);
    if (!numeric) {
        LogFailure(list, kInvalidNumberCode, name);
        return GlsImport::NotAList;
    }

    list.ClearMultiRomList();
    int read = 0;
    for (qsizetype start = 1; read == 0 || (read < count && start < lines.size());
         start += kGlsBlockLines) {
        ++read;
        const QString romPath = lines.value(start + kGlsBlockLines - 1);
        if (!romPath.isEmpty()) list.AddFile(romPath, true);
    }
    list.ApplyPaletteDatabase();
    list.log().append(QStringLiteral("Gangaboy MultiROM-List ") + name +
                      QStringLiteral(" loaded."));
    return GlsImport::Imported;
}

}  // namespace talvik::multirom
