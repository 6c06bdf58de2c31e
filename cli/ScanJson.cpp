/*
 * Turns one library row into the text of an indented JSON object, and into a byte key that puts
 * rows in title order. The object is assembled by hand in a single byte buffer: the element writer
 * emits names, commas and indentation itself and passes each string value to the escaper, which
 * appends to that same buffer. Nothing is kept between calls, so rows can be converted
 * independently of each other. An element carries no line break before or after it; the caller
 * puts the brackets and separators around it.
 */
#include "cli/ScanJson.h"

namespace talvik::cli {

using library::Column;
using library::columnIndex;

namespace {

char* putHex4(char* at, char16_t unit) {
    static const char kDigits[] = "0123456789abcdef";
    *at++ = '\\';
    *at++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4) *at++ = kDigits[(unit >> shift) & 0xF];
    return at;
}

// Escaped as Qt's JSON writer does: the short escapes, \u for other control characters and
// for halves of surrogate pairs that stand alone, everything else as UTF-8. Written straight
// into the buffer: a library of many rows is made of little else.
void appendString(QByteArray& out, const QString& text) {
    const qsizetype start = out.size();
    // At most six bytes per code unit (\uXXXX), and the quotes.
    out.resize(start + 6 * text.size() + 2);
    // Taken only after the resize, which may move the buffer and would leave an earlier pointer
    // dangling.
    char* at = out.data() + start;
    *at++ = '"';
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = units[i];
        // The common case, tested first: ASCII that needs no escape is one byte as it stands.
        if (u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\') {
            *at++ = static_cast<char>(u);
            continue;
        }
        const char* shortEscape = nullptr;
        switch (u) {
            case u'"':
                shortEscape = "\\\"";
                break;
            case u'\\':
                shortEscape = "\\\\";
                break;
            case u'\b':
                shortEscape = "\\b";
                break;
            case u'\f':
                shortEscape = "\\f";
                break;
            case u'\n':
                shortEscape = "\\n";
                break;
            case u'\r':
                shortEscape = "\\r";
                break;
            case u'\t':
                shortEscape = "\\t";
                break;
            default:
                break;
        }
        if (shortEscape) {
            *at++ = shortEscape[0];
            *at++ = shortEscape[1];
        } else if (u < 0x20) {
            at = putHex4(at, u);
        } else if (u < 0x800) {
            *at++ = static_cast<char>(0xC0 | (u >> 6));
            *at++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < size &&
                   QChar::isLowSurrogate(units[i + 1])) {
            // The pair becomes one four-byte character, and ++i steps over its low half so that it
            // isn't written again: D83D DE00 is U+1F600 and gives F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, units[++i]);
            *at++ = static_cast<char>(0xF0 | (c >> 18));
            *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            // Half a pair has no valid UTF-8 form, so it is kept as an escape.
            at = putHex4(at, u);
        } else {
            *at++ = static_cast<char>(0xE0 | (u >> 12));
            *at++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    *at++ = '"';
    // Gives back what the worst-case size left over: an "a" and a line feed get 14 bytes and use
    // 5, quotes included.
    out.truncate(at - out.constData());
}

}  // namespace

QByteArray scanJsonElement(const library::TableRow& row) {
    auto cell = [&row](Column c) -> const QString& {
        return row.cells[static_cast<std::size_t>(columnIndex(c))];
    };
    QByteArray out;
    out.reserve(640);
    bool first = true;
    auto key = [&out, &first](const char* name) {
        // The first key opens the object and each later one first ends the member before it with a
        // comma, so no comma trails after the last.
        out += first ? "    {\n        \"" : ",\n        \"";
        first = false;
        out += name;
        out += "\": ";
    };
    auto text = [&](const char* name, const QString& value) {
        key(name);
        appendString(out, value);
    };
    // In the order of QJsonObject's keys.
    text("bgPalette", row.lists.bgPalette);
    text("cc", cell(Column::Cc));
    text("cgb", cell(Column::Cgb));
    text("crc", cell(Column::Crc));
    text("file", cell(Column::File));
    text("mbit", cell(Column::MBit));
    text("objPalette", row.lists.objPalette);
    text("sgb", cell(Column::Sgb));
    text("share", cell(Column::Share));
    key("sizeBytes");
    // Text that isn't a number gives 0 here, so the member stays a valid JSON number.
    out += QByteArray::number(row.lists.sizeBytes.toLongLong());
    key("sizeSettled");
    out += row.lists.sizeSettled == QLatin1String("1") ? "true" : "false";
    text("sram", cell(Column::Sram));
    key("sramKbit");
    out += QByteArray::number(row.lists.sramKbit.toInt());
    text("title", cell(Column::Title));
    text("winPalette", row.lists.winPalette);
    out += "\n    }";
    return out;
}

QByteArray titleSortKey(const library::TableRow& row) {
    const QString& title = row.cells[static_cast<std::size_t>(columnIndex(Column::Title))];
    QByteArray key;
    key.reserve(2 * title.size());
    for (const QChar c : title) {
        char16_t u = c.unicode();
        // Only ASCII letters are folded; an accented letter keeps its own code unit.
        if (u >= u'a' && u <= u'z') u -= 32;
        // High byte first, so that comparing bytes gives the order of the code units: "a" becomes
        // 00 41 and sorts before U+0100, which is 01 00.
        key += static_cast<char>(u >> 8);
        key += static_cast<char>(u & 0xFF);
    }
    return key;
}

}  // namespace talvik::cli
