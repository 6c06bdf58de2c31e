#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace talvik {

// Storage with the registry's semantics: keys are paths such as "TALVIK\SearchDirs", values are
// typed strings or 32-bit integers, and key and value names compare without regard to case.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual bool keyExists(const QString& key) const = 0;
    virtual void createKey(const QString& key) = 0;
    // Removes the key with all its sub-keys and values.
    virtual void deleteKey(const QString& key) = 0;

    virtual bool valueExists(const QString& key, const QString& name) const = 0;
    virtual QStringList valueNames(const QString& key) const = 0;
    // A value of the other type reads as absent.
    virtual std::optional<QString> stringValue(const QString& key, const QString& name) const = 0;
    virtual std::optional<std::int32_t> integerValue(const QString& key,
                                                     const QString& name) const = 0;
    virtual void setString(const QString& key, const QString& name, const QString& value) = 0;
    virtual void setInteger(const QString& key, const QString& name, std::int32_t value) = 0;

    // Makes the changes durable; false with a reason when they could not be written. The
    // previous stored state survives a failed flush intact.
    virtual bool flush(QString* error) = 0;
};

}  // namespace talvik
