#include "multirom/GlsImport.h"

#include "app/Log.h"
#include "multirom/ListFileText.h"
#include "multirom/MultiRomList.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace talvik::multirom {

namespace {

void LogFailure(MultiRomList& list, int code, const QString& name) {
    list.log().append(QStringLiteral("IO-Error ") + QString::number(code) +
                      QStringLiteral(" occured while trying to load Gangaboy-MultiROM-list \"") +
                      name + QLatin1Char('"'));
}

}  // namespace

GlsImport ImportGlsList(const QString& path, MultiRomList& list) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        LogFailure(list, IoErrorCode(file.error(), QFileInfo::exists(path)), name);
        return GlsImport::Unreadable;
    }
    const QStringList lines = SplitLines(DecodeListText(bytes));
    // The count must be the whole line; "12 games" is not a Gangaboy list.
    const QString first = lines.value(0).trimmed();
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
