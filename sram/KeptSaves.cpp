#include "sram/KeptSaves.h"

#include "app/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace talvik::sram {

namespace {

const QString kListName = QStringLiteral("unfinished-flash.txt");
const QString kListFirstLine = QStringLiteral("TALVIK saves of an unfinished flash");
constexpr int kListFields = 5;  // RomKey, kind, first bank, file, title

QString safeFileStem(const QString& title) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9 ._()!-]"));
    QString stem = title.trimmed();
    stem.replace(unsafe, QStringLiteral("_"));
    return stem.isEmpty() ? QStringLiteral("sram") : stem;
}

}  // namespace

bool isBlankSave(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [&](char c) { return c == bytes.front(); });
}

QString keptSavePath(const QString& dir, const QString& title) {
    const QString stem = QDir(dir).filePath(safeFileStem(title)) + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = stem + QStringLiteral(".sav");
    for (int n = 2; QFileInfo::exists(path); ++n) path = stem + QStringLiteral("-%1.sav").arg(n);
    return path;
}

QString UnfinishedSaves::listPath() const {
    return QDir(m_dir).filePath(kListName);
}

bool UnfinishedSaves::exists() const {
    return QFileInfo::exists(listPath());
}

std::vector<KeptSave> UnfinishedSaves::read(QStringList* problems) const {
    std::vector<KeptSave> saves;
    QFile list(listPath());
    if (!list.open(QIODevice::ReadOnly)) {
        *problems << QStringLiteral("cannot read ") + QDir::toNativeSeparators(listPath());
        return saves;
    }
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].trimmed().split(QLatin1Char('\t'));
        if (fields.size() != kListFields) continue;
        KeptSave save;
        save.game.romKey = fields[0];
        save.game.area = SramArea{static_cast<std::uint8_t>(fields[1].toUInt()),
                                  static_cast<std::uint8_t>(fields[2].toUInt())};
        save.file = QDir(m_dir).filePath(fields[3]);
        save.game.title = fields[4];
        QFile file(save.file);
        if (file.open(QIODevice::ReadOnly)) save.bytes = file.readAll();
        const qint64 size = qint64{banksOfKind(save.game.area.kind)} * kSramBankBytes;
        if (size == 0 || save.bytes.size() != size) {
            *problems << QStringLiteral("the save of \"") + save.game.title +
                             QStringLiteral("\" in ") + QDir::toNativeSeparators(save.file) +
                             QStringLiteral(" is missing or damaged");
            continue;
        }
        saves.push_back(std::move(save));
    }
    return saves;
}

bool UnfinishedSaves::write(const std::vector<KeptSave>& saves, QString* error) const {
    QString text = kListFirstLine + QLatin1Char('\n');
    for (const KeptSave& save : saves) {
        if (save.file.isEmpty()) continue;
        text +=
            QStringList{save.game.romKey, QString::number(save.game.area.kind),
                        QString::number(save.game.area.firstBank), QFileInfo(save.file).fileName(),
                        QString(save.game.title).replace(QLatin1Char('\t'), QLatin1Char(' '))}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n');
    }
    return writeFileAtomically(listPath(), text.toUtf8(), error);
}

void UnfinishedSaves::remove() const {
    QFile::remove(listPath());
}

}  // namespace talvik::sram
