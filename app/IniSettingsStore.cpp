/*
 * Holds the settings in memory as a list of keys with typed values and converts them from and to
 * text. parse() stores through the same setters that callers use, so names differing only in case
 * meet in one entry and the last value read wins. Readers search with findKey() and findValue();
 * writers go through ensureKey() and ensureValue(), which add what is absent. flush() rewrites the
 * whole file from toText(), so lines that parse() skipped are gone after it.
 */
#include "app/IniSettingsStore.h"

#include "app/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace talvik {

namespace {

// Gives a path one spelling, so "a/b/" and "a\b" find the same key; stored and requested paths
// both pass through here.
QString normalisedKey(const QString& key) {
    QString k = key;
    k.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (k.endsWith(QLatin1Char('\\'))) k.chop(1);
    return k;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isSubKeyOf(const QString& candidate, const QString& key) {
    // The separator must follow the prefix directly: for "a\b", "a\b\c" matches but "a\bc" does
    // not. The size test comes first to keep the index in range.
    return candidate.size() > key.size() && candidate[key.size()] == QLatin1Char('\\') &&
           sameName(candidate.left(key.size()), key);
}

QString quoted(const QString& s) {
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        // Without the doubled backslash, c:\new would read back with a line break in place of
        // "\n".
        if (c == QLatin1Char('\\') || c == QLatin1Char('"')) out += QLatin1Char('\\');
        // parse() splits the text at newlines before it looks at quotes, so a raw break would cut
        // the value in two.
        if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
            continue;
        }
        if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
            continue;
        }
        out += c;
    }
    return out + QLatin1Char('"');
}

// Reads a quoted string starting at `pos`; returns false when it is not properly closed.
bool unquote(const QString& line, int& pos, QString& out) {
    if (pos >= line.size() || line[pos] != QLatin1Char('"')) return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        const QChar c = line[pos++];
        // Leaves pos just past the closing quote, where parse() expects the equals sign or the end
        // of the line.
        if (c == QLatin1Char('"')) return true;
        if (c == QLatin1Char('\\')) {
            if (pos >= line.size()) return false;
            const QChar e = line[pos++];
            // Any escaped character but n and r stands for itself, which undoes the escapes for
            // backslash and quote.
            out += e == QLatin1Char('n') ? QChar('\n') : e == QLatin1Char('r') ? QChar('\r') : e;
        } else {
            out += c;
        }
    }
    return false;
}

}  // namespace

IniSettingsStore::IniSettingsStore(QString path) : m_path(std::move(path)) {
    QFile file(m_path);
    // A file that cannot be opened leaves the store empty and reports no error.
    if (file.open(QIODevice::ReadOnly)) parse(file.readAll());
}

IniSettingsStore IniSettingsStore::fromText(const QByteArray& text) {
    IniSettingsStore store;
    store.parse(text);
    return store;
}

void IniSettingsStore::parse(const QByteArray& text) {
    QString current;
    bool inKey = false;
    for (const QString& raw : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        if (line.startsWith(QLatin1Char('['))) {
            // The shortest usable header is "[a]", 3 characters. A damaged one also closes the
            // section before it, or the values that follow would land in the wrong key.
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) {
                inKey = false;
                continue;
            }
            current = normalisedKey(line.mid(1, line.size() - 2));
            // "[\\]" names no key once its separators are gone; written back as "[]" it would
            // not read again, so its values are skipped like those of any damaged section.
            inKey = !current.isEmpty();
            // Added even before a value is seen, so an empty key survives; a repeated section
            // continues the first.
            if (inKey) ensureKey(current);
            continue;
        }
        if (!inKey) continue;
        int pos = 0;
        QString name;
        if (!unquote(line, pos, name) || name.isEmpty()) continue;
        if (pos >= line.size() || line[pos] != QLatin1Char('=')) continue;
        ++pos;
        if (line.mid(pos).startsWith(QLatin1String("dword:"))) {
            bool ok = false;
            const QString digits = line.mid(pos + 6);
            const quint32 v = digits.toUInt(&ok, 16);
            // The cast keeps the bit pattern: ffffffff is read as -1, and toText() writes -1 as
            // ffffffff again. More than 8 digits are refused, even with leading zeros.
            if (ok && digits.size() <= 8) setInteger(current, name, static_cast<std::int32_t>(v));
            continue;
        }
        QString value;
        // Text after the closing quote discards the line instead of storing half of it.
        if (unquote(line, pos, value) && pos == line.size()) setString(current, name, value);
    }
}

QByteArray IniSettingsStore::toText() const {
    QString out;
    for (const Key& key : m_keys) {
        out += QLatin1Char('[') + key.path + QStringLiteral("]\n");
        for (const Value& v : key.values) {
            out += quoted(v.name) + QLatin1Char('=');
            out += v.isString ? quoted(v.text)
                              : QStringLiteral("dword:%1")
                                    .arg(static_cast<quint32>(v.number), 8, 16, QLatin1Char('0'));
            out += QLatin1Char('\n');
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

const IniSettingsStore::Key* IniSettingsStore::findKey(const QString& key) const {
    const QString k = normalisedKey(key);
    for (const Key& candidate : m_keys)
        if (sameName(candidate.path, k)) return &candidate;
    return nullptr;
}

IniSettingsStore::Key& IniSettingsStore::ensureKey(const QString& key) {
    // The reference points into m_keys and holds only until a key is added or erased, as the
    // vector may then move its elements.
    if (const Key* found = findKey(key)) return const_cast<Key&>(*found);
    m_keys.push_back(Key{normalisedKey(key), {}});
    return m_keys.back();
}

const IniSettingsStore::Value* IniSettingsStore::findValue(const QString& key,
                                                           const QString& name) const {
    const Key* k = findKey(key);
    if (!k) return nullptr;
    for (const Value& v : k->values)
        if (sameName(v.name, name)) return &v;
    return nullptr;
}

// A value found under another case keeps the spelling of its name; the setters then replace its
// type and content.
IniSettingsStore::Value& IniSettingsStore::ensureValue(const QString& key, const QString& name) {
    Key& k = ensureKey(key);
    for (Value& v : k.values)
        if (sameName(v.name, name)) return v;
    Value fresh;
    fresh.name = name;
    k.values.push_back(fresh);
    return k.values.back();
}

bool IniSettingsStore::keyExists(const QString& key) const {
    return findKey(key) != nullptr;
}

void IniSettingsStore::createKey(const QString& key) {
    ensureKey(key);
}

void IniSettingsStore::deleteKey(const QString& key) {
    const QString k = normalisedKey(key);
    // Sub-keys are separate entries linked only by their path, so they have to be matched and
    // erased along with the key.
    std::erase_if(m_keys,
                  [&](const Key& c) { return sameName(c.path, k) || isSubKeyOf(c.path, k); });
}

bool IniSettingsStore::valueExists(const QString& key, const QString& name) const {
    return findValue(key, name) != nullptr;
}

QStringList IniSettingsStore::valueNames(const QString& key) const {
    QStringList names;
    if (const Key* k = findKey(key))
        for (const Value& v : k->values) names << v.name;
    return names;
}

std::optional<QString> IniSettingsStore::stringValue(const QString& key,
                                                     const QString& name) const {
    const Value* v = findValue(key, name);
    // A value of the other type reads as absent and is not converted, although valueExists()
    // reports it.
    if (!v || !v->isString) return std::nullopt;
    return v->text;
}

std::optional<std::int32_t> IniSettingsStore::integerValue(const QString& key,
                                                           const QString& name) const {
    const Value* v = findValue(key, name);
    if (!v || v->isString) return std::nullopt;
    return v->number;
}

void IniSettingsStore::setString(const QString& key, const QString& name, const QString& value) {
    Value& v = ensureValue(key, name);
    // This flag decides which field counts, so a number left from before is ignored.
    v.isString = true;
    v.text = value;
}

void IniSettingsStore::setInteger(const QString& key, const QString& name, std::int32_t value) {
    Value& v = ensureValue(key, name);
    v.isString = false;
    v.text.clear();
    v.number = value;
}

bool IniSettingsStore::flush(QString* error) {
    // A store made by fromText() has no file behind it, so flushing it succeeds without writing.
    if (m_path.isEmpty()) return true;
    // The atomic writer does not create folders; if this fails, opening the temporary file fails
    // and reports the error.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return writeFileAtomically(m_path, toText(), error);
}

}  // namespace talvik
