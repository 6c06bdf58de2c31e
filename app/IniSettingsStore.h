#pragma once

#include "app/SettingsStore.h"

#include <QByteArray>
#include <vector>

namespace talvik {

// The settings store on systems without a registry: one text file, a section per key, typed
// values written like a registry export ("Name"="text", "Name"=dword:0000002a). Reading is lenient:
// lines it cannot make sense of are skipped, so a damaged file costs only those values.
class IniSettingsStore final : public SettingsStore {
public:
    // Reads `path` when it exists; nothing is written before flush().
    explicit IniSettingsStore(QString path);

    static IniSettingsStore fromText(const QByteArray& text);
    QByteArray toText() const;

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

    const QString& path() const { return m_path; }

private:
    struct Value {
        QString name;
        bool isString = false;
        QString text;
        std::int32_t number = 0;
    };
    struct Key {
        QString path;
        std::vector<Value> values;
    };

    IniSettingsStore() = default;
    void parse(const QByteArray& text);
    const Key* findKey(const QString& key) const;
    Key& ensureKey(const QString& key);
    Value& ensureValue(const QString& key, const QString& name);
    const Value* findValue(const QString& key, const QString& name) const;

    QString m_path;
    std::vector<Key> m_keys;
};

}  // namespace talvik
