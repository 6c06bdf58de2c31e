/*
 * Declares a settings store that keeps its values through a QSettings object it owns. Readers and
 * writers share that one object, so a value set here is seen by the next read even before flush.
 */
#pragma once

#include "app/SettingsStore.h"

#include <memory>

class QSettings;

namespace talvik {

// The Windows registry below one root (for example HKEY_LOCAL_MACHINE\Software), through
// QSettings' native format, which already compares names without regard to case.
class RegistrySettingsStore final : public SettingsStore {
public:
    explicit RegistrySettingsStore(const QString& root);
    // Defined in the source file because deleting m_settings needs the complete QSettings type,
    // which is only declared here.
    ~RegistrySettingsStore() override;

    bool keyExists(const QString& key) const override;
    void createKey(const QString& key) override;
    void deleteKey(const QString& key) override;
    bool valueExists(const QString& key, const QString& name) const override;
    QStringList valueNames(const QString& key) const override;
    std::optional<QString> stringValue(const QString& key, const QString& name) const override;
    std::optional<std::int32_t> integerValue(const QString& key,
                                             const QString& name) const override;
    void setString(const QString& key, const QString& name, const QString& value) override;
    void setInteger(const QString& key, const QString& name, std::int32_t value) override;
    bool flush(QString* error) override;

private:
    // Key "TALVIK\SearchDirs" and name "SearchDir1" give "TALVIK/SearchDirs/SearchDir1".
    QString path(const QString& key, const QString& name) const;
    // Some const methods open a group on this object for a moment and must close it before they
    // return.
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace talvik
