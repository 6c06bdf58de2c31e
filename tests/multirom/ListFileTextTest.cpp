/*
 * Checks how the text of a list file is cut into lines, how counts are read from it, which error
 * codes a failed read gives, and how titles are encoded outside Windows. The cases stand in
 * tables, each naming its input when it fails.
 */
#include "multirom/ListFileText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace talvik::multirom {
namespace {

TEST(ListFileText, LineEndsOfEveryKind) {
    struct SplitCase {
        const char* text;
        QStringList lines;
    };
    // CR LF is one line end, but LF CR is two and leaves an empty line between. A line end at the
    // close adds no further line, so "" gives none and "\r\n" one.
    const SplitCase cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},         {"a\nb", {"a", "b"}}, {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}}, {"\r\n", {""}},       {"", {}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(ListFileText, CountLines) {
    struct CountCase {
        const char* line;
        int count;
        bool digits;
    };
    // Text after the number is ignored, a minus sign is no digit, and 70000 is capped at 65535.
    // The flag tells a real 0 from no number.
    const CountCase cases[] = {
        {"12", 12, true},  {"  7 games", 7, true}, {"3x", 3, true},        {"", 0, false},
        {"abc", 0, false}, {"-4", 0, false},       {"70000", 65535, true}, {"0", 0, true},
    };
    for (const CountCase& c : cases) {
        bool digits = false;
        EXPECT_EQ(LeadingCount(QString::fromLatin1(c.line), &digits), c.count) << c.line;
        EXPECT_EQ(digits, c.digits) << c.line;
    }
}

TEST(ListFileText, ErrorCodesAsTheLogShowsThem) {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.tmr"));
    // One byte above the limit.
    talvik::test::writeFile(big, QByteArray(kMaxListFileBytes + 1, '\n'));
    struct Case {
        QString path;
        int code;
    };
    for (const Case& c : {Case{dir.filePath(QStringLiteral("missing.tmr")), 2}, Case{dir.path(), 5},
                          Case{QStringLiteral("/dev/zero"), 5}, Case{big, 100}}) {
        EXPECT_EQ(IoErrorCode(readPlainFile(c.path, kMaxListFileBytes)), c.code)
            << c.path.toStdString();
    }
}

#ifndef Q_OS_WIN
TEST(ListFileText, Utf8OutsideWindows) {
    const QString title = QString::fromUtf8("Pok\xC3\xA9mon \xE2\x80\x93 Gelb");
    EXPECT_EQ(EncodeListText(title), QByteArray("Pok\xC3\xA9mon \xE2\x80\x93 Gelb"));
    EXPECT_EQ(DecodeListText(EncodeListText(title)), title);
}
#endif

}  // namespace
}  // namespace talvik::multirom
