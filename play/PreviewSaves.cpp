/*
 * Turns a list or ROM path into an identity string, and that string into the name of one save
 * file. The static functions build the identity, pathFor derives the file from it, and load and
 * store both go through pathFor, so the same identity leads to the same file in every run.
 */
#include "play/PreviewSaves.h"

#include "app/AtomicFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace talvik::play {

namespace {

constexpr int kLabelChars = 40;

// What a reader of the folder recognises the file by; the hash tells lists of one name apart.
QString labelOf(const QString& identity) {
    // The prefix ends at the first colon, so a drive letter's colon in "list:C:/games/a.tmr" stays
    // in the path.
    const int colon = identity.indexOf(QLatin1Char(':'));
    const QString path = identity.mid(colon + 1);
    // baseName stops at the first dot: "my.set.tmr" gives "my".
    QString label = path.isEmpty() ? QStringLiteral("unsaved-list") : QFileInfo(path).baseName();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]+"));
    label.replace(unsafe, QStringLiteral("_"));
    return label.left(kLabelChars);
}

// Makes the path absolute and removes "." and ".." so that different spellings of one path give
// one identity and one save file.
QString wholePath(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

PreviewSaves::PreviewSaves(const QString& programDir)
    : m_folder(programDir + QStringLiteral("preview")) {}

QString PreviewSaves::listIdentity(const QString& tmrPath) {
    return QStringLiteral("list:") + (tmrPath.isEmpty() ? QString() : wholePath(tmrPath));
}

QString PreviewSaves::romIdentity(const QString& romPath) {
    return QStringLiteral("rom:") + wholePath(romPath);
}

QString PreviewSaves::pathFor(const QString& identity) const {
    // Four bytes of the digest, as eight hex digits. Changing the digest, its length or the label
    // rules would leave existing saves unfound.
    const QByteArray hash =
        QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    return m_folder + QLatin1Char('/') + labelOf(identity) + QLatin1Char('-') +
           QString::fromLatin1(hash) + QStringLiteral(".sav");
}

QByteArray PreviewSaves::load(const QString& identity) const {
    QFile file(pathFor(identity));
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

bool PreviewSaves::store(const QString& identity, const QByteArray& sram, QString* error) const {
    if (!QDir().mkpath(m_folder)) {
        if (error) *error = QStringLiteral("the folder %1 cannot be made").arg(m_folder);
        return false;
    }
    return writeFileAtomically(pathFor(identity), sram, error);
}

}  // namespace talvik::play
