/*
 * Keeps the game window's settings in a small UTF-8 text of name=value lines. Loading starts from
 * the defaults and lets the key map and the model change only when their value parses, so a
 * missing or partly damaged file still gives usable preferences. Storing writes every line afresh
 * and hands the text to an atomic file write.
 */
#include "play/PlayPreferences.h"

#include "app/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace talvik::play {

namespace {
// Loading and storing share these names; renaming one makes loading skip that line in files
// written before.
const QString kKeys = QStringLiteral("keys");
const QString kModel = QStringLiteral("model");
const QString kMuted = QStringLiteral("muted");
}  // namespace

QString preferencesPath(const QString& programDir) {
    return programDir + QStringLiteral("preview/game-window.txt");
}

PlayPreferences loadPreferences(const QString& path) {
    PlayPreferences preferences;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return preferences;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The first '=' divides the line, so a value may hold further ones. Lines without one and
        // unknown names are skipped, and a repeated name lets the later usable value win.
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString name = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (name == kKeys) {
            if (const auto keys = KeyMap::fromText(value)) preferences.keys = *keys;
        } else if (name == kModel) {
            // The window offers the two consoles a player chooses between.
            if (const auto model = modelNamed(value); model && *model != Model::Sgb)
                preferences.model = *model;
        } else if (name == kMuted) {
            // Just "1" mutes; a value such as "true" or an empty one gives false.
            preferences.muted = value == QLatin1String("1");
        }
    }
    return preferences;
}

bool storePreferences(const QString& path, const PlayPreferences& preferences, QString* error) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("the folder %1 cannot be made").arg(folder);
        return false;
    }
    const QString text = kKeys + QLatin1Char('=') + preferences.keys.toText() + QLatin1Char('\n') +
                         kModel + QLatin1Char('=') + modelName(preferences.model) +
                         QLatin1Char('\n') + kMuted + QLatin1Char('=') +
                         (preferences.muted ? QLatin1Char('1') : QLatin1Char('0')) +
                         QLatin1Char('\n');
    return writeFileAtomically(path, text.toUtf8(), error);
}

}  // namespace talvik::play
