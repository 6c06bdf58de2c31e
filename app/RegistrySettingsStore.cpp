/*
 * Maps the settings interface onto one QSettings object. Keys arrive with backslashes and are
 * turned to the slashes QSettings uses between groups, so that a value is addressed as group and
 * name in one path. Changes are handed to QSettings as they come, but only flush waits for them to
 * be written and reports a failure.
 */
#include "app/RegistrySettingsStore.h"

#include <QMetaType>
#include <QSettings>

namespace talvik {

namespace {
QString slashed(const QString& key) {
    QString k = key;
    return k.replace(QLatin1Char('\\'), QLatin1Char('/'));
}
}  // namespace

RegistrySettingsStore::RegistrySettingsStore(const QString& root)
    : m_settings(std::make_unique<QSettings>(root, QSettings::NativeFormat)) {}

RegistrySettingsStore::~RegistrySettingsStore() = default;

QString RegistrySettingsStore::path(const QString& key, const QString& name) const {
    return slashed(key) + QLatin1Char('/') + name;
}

// Searches the child groups of the parent: for "TALVIK\SearchDirs" it opens "TALVIK" and looks for
// "SearchDirs". For a key without a separator `cut` is -1, so no group is opened and mid(0) is the
// whole key.
bool RegistrySettingsStore::keyExists(const QString& key) const {
    const QString k = slashed(key);
    const int cut = k.lastIndexOf(QLatin1Char('/'));
    if (cut >= 0) m_settings->beginGroup(k.left(cut));
    const bool found = m_settings->childGroups().contains(k.mid(cut + 1), Qt::CaseInsensitive);
    // Must pair with beginGroup under the same condition, or later paths would be taken relative
    // to the open group.
    if (cut >= 0) m_settings->endGroup();
    return found;
}

// Nothing to do: QSettings makes the key when the first value is written below it.
void RegistrySettingsStore::createKey(const QString&) {}

void RegistrySettingsStore::deleteKey(const QString& key) {
    m_settings->remove(slashed(key));
}

bool RegistrySettingsStore::valueExists(const QString& key, const QString& name) const {
    return m_settings->contains(path(key, name));
}

QStringList RegistrySettingsStore::valueNames(const QString& key) const {
    m_settings->beginGroup(slashed(key));
    // Lists the values directly in the key, not those in its subkeys.
    const QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

std::optional<QString> RegistrySettingsStore::stringValue(const QString& key,
                                                          const QString& name) const {
    const QVariant v = m_settings->value(path(key, name));
    // Only a value held as text counts; a number is reported as absent rather than converted.
    // integerValue makes the opposite test.
    if (!v.isValid() || v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

std::optional<std::int32_t> RegistrySettingsStore::integerValue(const QString& key,
                                                                const QString& name) const {
    const QVariant v = m_settings->value(path(key, name));
    if (!v.isValid() || v.typeId() == QMetaType::QString) return std::nullopt;
    // Keeps the low 32 bits, so 2147483649 comes back as -2147483647.
    return static_cast<std::int32_t>(v.toLongLong());
}

void RegistrySettingsStore::setString(const QString& key, const QString& name,
                                      const QString& value) {
    m_settings->setValue(path(key, name), value);
}

void RegistrySettingsStore::setInteger(const QString& key, const QString& name,
                                       std::int32_t value) {
    m_settings->setValue(path(key, name), value);
}

bool RegistrySettingsStore::flush(QString* error) {
    // The status is read after sync, since a failed write shows only once it has been tried.
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError) return true;
    if (error) *error = QStringLiteral("the registry could not be written");
    return false;
}

}  // namespace talvik
