/*
 * Checks how file names made of raw bytes become text: valid UTF-8 is decoded, and each byte
 * outside a valid sequence turns into a visible \xNN escape. One parameterized test feeds byte
 * strings straight to the decoder. The other puts real files in a temporary folder and lists them,
 * where an undecodable name must land in the separate output list, in its escaped form, and not
 * among the results.
 */
#include "library/DirectoryListing.h"
#include "support/TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using talvik::library::listPlainFiles;
using talvik::library::readableFileName;

namespace {

struct ReadableCase {
    const char* raw;
    const char* readable;  // UTF-8
};

class ReadableFileName : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableFileName, DecodesValidUtf8AndEscapesEveryOtherByte) {
    // The QByteArray is built from a C string and so ends at the first zero byte; a case cannot
    // contain one.
    EXPECT_EQ(readableFileName(QByteArray(GetParam().raw)), QString::fromUtf8(GetParam().readable));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReadableFileName,
    ::testing::Values(ReadableCase{"tetris.gb", "tetris.gb"},
                      ReadableCase{"caf\xc3\xa9.gb", "caf\xc3\xa9.gb"},
                      ReadableCase{"\xe2\x82\xac\xf0\x9f\x8e\xae", "\xe2\x82\xac\xf0\x9f\x8e\xae"},
                      ReadableCase{"\xff\xfe\x80.gb", "\\xFF\\xFE\\x80.gb"},
                      // Latin-1 "e acute" followed by plain ASCII is no lead byte plus tail.
                      ReadableCase{"caf\xe9.gb", "caf\\xE9.gb"},
                      // Cut off at the end of the name.
                      ReadableCase{"a\xe2\x82", "a\\xE2\\x82"},
                      // Overlong forms and encoded surrogates are not UTF-8.
                      ReadableCase{"\xc0\xaf", "\\xC0\\xAF"},
                      ReadableCase{"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
                      ReadableCase{"\xed\xa0\x80", "\\xED\\xA0\\x80"},
                      // Above U+10FFFF.
                      ReadableCase{"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                      ReadableCase{"\x01\x7f", "\x01\x7f"}));

TEST(ListPlainFiles, LeavesOutAndReportsNamesThatAreNoUtf8) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    talvik::test::writeFile(dir.filePath(QStringLiteral("plain.gb")), "x");
    talvik::test::writeFile(dir.filePath(QString::fromUtf8("caf\xc3\xa9.gb")), "x");
    // The path is encoded first and the lone byte 0xE9 appended afterwards, since it has no place
    // in a name that starts out as a QString.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9.gb";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0644);
    // A file system that refuses such a name stops the test here, before the listing is judged.
    ASSERT_GE(fd, 0);
    ::close(fd);

    QStringList unnamable;
    QStringList names = listPlainFiles(dir.path(), &unnamable);
    // The order of the listing is not under test, so the names are sorted to match the expected
    // list.
    names.sort();
    ::unlink(raw.constData());

    EXPECT_EQ(names,
              (QStringList{QString::fromUtf8("caf\xc3\xa9.gb"), QStringLiteral("plain.gb")}));
    EXPECT_EQ(unnamable, QStringList{QStringLiteral("caf\\xE9.gb")});
    // Every name listed opens.
    for (const QString& name : names)
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
}

}  // namespace
