/*
 * Converts list files between bytes and text, splits them into lines, reads the number at the
 * start of a line and turns a read result into the logged error code.
 */
#include "multirom/ListFileText.h"

#include <cerrno>

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace talvik::multirom {

namespace {

// On Windows the system converter is the ANSI code page; elsewhere Qt makes it UTF-8.
constexpr QStringConverter::Encoding kListEncoding = QStringConverter::System;

}  // namespace

QByteArray EncodeListText(const QString& text) {
    QStringEncoder encoder(kListEncoding);
    return encoder.encode(text);
}

QString DecodeListText(const QByteArray& bytes) {
    QStringDecoder decoder(kListEncoding);
    return decoder.decode(bytes);
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        // CR LF is one line end: "a\r\n\r\nb" gives "a", "" and "b".
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // Text that ends in a line end gets no empty last line.
    if (start < text.size()) lines << text.mid(start);
    return lines;
}

int LeadingCount(const QString& line, bool* hadDigits) {
    qsizetype i = 0;
    while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
    int value = 0;
    bool digits = false;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value.
    for (; i < line.size() && line[i].isDigit() && line[i].unicode() < 128; ++i) {
        digits = true;
        // Cut at each digit, the value is at most 655359 before the cut and cannot overflow:
        // "70000" gives 65535.
        value = std::min(65535, value * 10 + (line[i].unicode() - '0'));
    }
    if (hadDigits) *hadDigits = digits;
    return value;
}

int IoErrorCode(const PlainFileRead& read) {
    switch (read.status) {
        case PlainFileStatus::Read:
            return 0;
        case PlainFileStatus::Missing:
            return 2;
        case PlainFileStatus::Folder:
        case PlainFileStatus::NotAPlainFile:
            return 5;
        case PlainFileStatus::TooLarge:
        case PlainFileStatus::Failed:
            break;
    }
    // Of the cases left, a denied access gives 5 and the rest 100.
    return read.errorNumber == EACCES ? 5 : 100;
}

}  // namespace talvik::multirom
