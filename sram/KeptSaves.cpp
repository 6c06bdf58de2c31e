/*
 * Keeps track of saves in one folder: it names their .sav files and writes, amends and reads the
 * text lists of saves that still have to go back. An UnfinishedSaves object holds only paths, so
 * the state is the list file itself and a later run sees the same. After its heading a list has
 * two-field lines for cartridges and five-field lines for saves, split by tabs. The bytes are not
 * in the list: read loads them from the files it names.
 */
#include "sram/KeptSaves.h"

#include "app/AtomicFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace talvik::sram {

namespace {

const QString kListStem = QStringLiteral("unfinished-flash");
const QString kListFirstLine = QStringLiteral("TALVIK saves of an unfinished flash");
// Must differ from two, the field count by which read knows a cartridge line.
constexpr int kListFields = 5;  // RomKey, kind, first bank, file, title
// Lines with two fields name a cartridge the saves may be on; a list without them is as old
// versions wrote it, and older versions pass over them.
const QString kCartridgeField = QStringLiteral("cartridge");

QString listName(int number) {
    return kListStem + (number > 1 ? QStringLiteral("-%1").arg(number) : QString()) +
           QStringLiteral(".txt");
}

QString cartridgeLines(const QStringList& cartridges) {
    QString text;
    for (const QString& cartridge : cartridges)
        text += kCartridgeField + QLatin1Char('\t') + cartridge + QLatin1Char('\n');
    return text;
}

// Each character outside the set becomes one underscore, so "A/B:C" gives "A_B_C"; a blank title
// gives "sram".
QString safeFileStem(const QString& title) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9 ._()!-]"));
    QString stem = title.trimmed();
    stem.replace(unsafe, QStringLiteral("_"));
    return stem.isEmpty() ? QStringLiteral("sram") : stem;
}

}  // namespace

// Empty bytes count as blank: all_of is then true without calling the lambda, so front() is not
// reached.
bool isBlankSave(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [&](char c) { return c == bytes.front(); });
}

QString keptSavePath(const QString& dir, const QString& title) {
    const QString stem = QDir(dir).filePath(safeFileStem(title)) + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = stem + QStringLiteral(".sav");
    // The time stops at seconds, so two saves of one title in the same second need the suffix.
    // Nothing is created here: a caller has to write the file before asking for the next path, or
    // the same one comes back.
    for (int n = 2; QFileInfo::exists(path); ++n) path = stem + QStringLiteral("-%1.sav").arg(n);
    return path;
}

QString cartFingerprint(const CartIdentity& identity) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Shifts put the highest byte first, 0x12345678 giving 12 34 56 78, whatever the machine's
    // byte order.
    const char key[] = {static_cast<char>(identity.key >> 24),
                        static_cast<char>(identity.key >> 16), static_cast<char>(identity.key >> 8),
                        static_cast<char>(identity.key)};
    hash.addData(QByteArrayView(key, sizeof key));
    // The zero byte ends the title; without it title "AB" with layout "C" would hash like "A" with
    // "BC".
    hash.addData(identity.title.toUtf8().append('\0'));
    hash.addData(identity.layout);
    return QString::fromLatin1(hash.result().toHex());
}

UnfinishedSaves::UnfinishedSaves(const QString& dir, int number)
    : m_dir(dir), m_path(QDir(dir).filePath(listName(number))) {}

std::vector<UnfinishedSaves> UnfinishedSaves::waitingIn(const QString& dir) {
    std::vector<int> numbers;
    for (const QString& file :
         QDir(dir).entryList({kListStem + QStringLiteral("*.txt")}, QDir::Files)) {
        const QString middle = file.mid(kListStem.size()).chopped(4);  // "" or "-2"
        bool ok = middle.isEmpty();
        const int number = ok ? 1 : middle.mid(1).toInt(&ok);
        // Only the names this program gives: not "-1", "-02" or "-old".
        if (ok && listName(number) == file) numbers.push_back(number);
    }
    // By name "-10" comes before "-2", so the order has to come from the numbers.
    std::sort(numbers.begin(), numbers.end());
    std::vector<UnfinishedSaves> lists;
    for (int number : numbers) lists.emplace_back(dir, number);
    return lists;
}

UnfinishedSaves UnfinishedSaves::unusedIn(const QString& dir) {
    // Takes the lowest free number: with lists 1 and 3 waiting it gives 2. The name is not
    // reserved until write creates the file.
    for (int number = 1;; ++number) {
        UnfinishedSaves list(dir, number);
        if (!list.exists()) return list;
    }
}

bool UnfinishedSaves::exists() const {
    return QFileInfo::exists(m_path);
}

UnfinishedFlash UnfinishedSaves::read(QStringList* problems) const {
    UnfinishedFlash flash;
    QFile list(m_path);
    if (!list.open(QIODevice::ReadOnly)) {
        *problems << QStringLiteral("cannot read ") + QDir::toNativeSeparators(m_path);
        return flash;
    }
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].trimmed().split(QLatin1Char('\t'));
        if (fields.size() == 2 && fields[0] == kCartridgeField) {
            flash.cartridges << fields[1];
            continue;
        }
        if (fields.size() != kListFields) continue;
        KeptSave save;
        save.game.romKey = fields[0];
        save.game.area = SramArea{static_cast<std::uint8_t>(fields[1].toUInt()),
                                  static_cast<std::uint8_t>(fields[2].toUInt())};
        save.file = QDir(m_dir).filePath(fields[3]);
        save.game.title = fields[4];
        QFile file(save.file);
        if (file.open(QIODevice::ReadOnly)) save.bytes = file.readAll();
        // A file that cannot be opened leaves the bytes empty and fails the size test too. Zero is
        // tested apart, because an area of no banks would otherwise accept those empty bytes.
        const qint64 size = qint64{banksOfKind(save.game.area.kind)} * kSramBankBytes;
        if (size == 0 || save.bytes.size() != size) {
            *problems << QStringLiteral("the save of \"") + save.game.title +
                             QStringLiteral("\" in ") + QDir::toNativeSeparators(save.file) +
                             QStringLiteral(" is missing or damaged");
            continue;
        }
        flash.saves.push_back(std::move(save));
    }
    return flash;
}

bool UnfinishedSaves::write(const std::vector<KeptSave>& saves, const QStringList& cartridges,
                            QString* error) const {
    QString text = kListFirstLine + QLatin1Char('\n') + cartridgeLines(cartridges);
    for (const KeptSave& save : saves) {
        if (save.file.isEmpty()) continue;
        // A tab in the title would make a sixth field, and read would pass over the save. Only the
        // bare file name is listed, since read looks in the list's own folder.
        text +=
            QStringList{save.game.romKey, QString::number(save.game.area.kind),
                        QString::number(save.game.area.firstBank), QFileInfo(save.file).fileName(),
                        QString(save.game.title).replace(QLatin1Char('\t'), QLatin1Char(' '))}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n');
    }
    return writeFileAtomically(m_path, text.toUtf8(), error);
}

bool UnfinishedSaves::nameCartridges(const QStringList& cartridges, QString* error) const {
    QFile list(m_path);
    if (!list.open(QIODevice::ReadOnly)) {
        *error = list.errorString();
        return false;
    }
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'));
    list.close();
    QString text = lines.front() + QLatin1Char('\n') + cartridgeLines(cartridges);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(kCartridgeField + QLatin1Char('\t'))) continue;
        // split leaves an empty piece after the last newline; ending that one too would add a
        // blank line on each call.
        text += lines[i] + (i + 1 < lines.size() ? QStringLiteral("\n") : QString());
    }
    return writeFileAtomically(m_path, text.toUtf8(), error);
}

// Only the list goes; the .sav files stay in the folder.
void UnfinishedSaves::remove() const {
    QFile::remove(m_path);
}

}  // namespace talvik::sram
