/*
 * Runs the build's font script in a separate CMake process on small drawings and inspects its exit
 * status and output. Well-formed glyphs must become assembler bytes; malformed ones must make the
 * script fail.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>

namespace talvik::menu {
namespace {

struct Converted {
    bool ok = false;
    QByteArray output;
};

// Runs the build's font conversion on `font`.
Converted convert(const QByteArray& font) {
    QTemporaryDir dir;
    talvik::test::writeFile(dir.filePath("font.txt"), font);
    QProcess cmake;
    cmake.start(QStringLiteral(TALVIK_CMAKE_COMMAND),
                {"-DFONT=" + dir.filePath("font.txt"), "-DOUT=" + dir.filePath("font.inc"), "-P",
                 QStringLiteral(TALVIK_FONT_SCRIPT)});
    cmake.waitForFinished();
    Converted result;
    // The exit code means something only after a normal exit, so a crashed process counts as a
    // failure too.
    result.ok = cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    if (result.ok) result.output = talvik::test::readFile(dir.filePath("font.inc"));
    return result;
}

// Each row takes 9 bytes with its line break, 72 in all; the malformed cases below cut the text at
// multiples of 9.
const QByteArray kEightRows =
    "........\n.######.\n##....##\n........\n"
    "........\n........\n........\n########\n";

TEST(FontScript, TurnsEachGlyphRowIntoOneByte) {
    const Converted result =
        convert("A drawing.\n\nglyph one\n" + kEightRows + "glyph two\n" + kEightRows);
    ASSERT_TRUE(result.ok);
    // Two glyphs of eight rows give 16 bytes, so the free text before them adds none.
    EXPECT_EQ(result.output.count(".db "), 16);
    // '#' becomes 1 and '.' becomes 0, leftmost pixel first: ".######." gives 0b01111110.
    EXPECT_TRUE(result.output.contains(".db 0b01111110\n    .db 0b11000011\n"));
    EXPECT_TRUE(result.output.contains("FONT_GLYPH_COUNT = 2\n"));
}

// A slip in the drawing must stop the build rather than shift every later glyph.
TEST(FontScript, RefusesMalformedGlyphs) {
    // Each case breaks one rule. mid(9) drops the first row so that a faulty one can replace it,
    // and left(27) keeps three rows before the next glyph begins.
    const QByteArray cases[] = {
        "glyph short\n" + kEightRows.left(kEightRows.size() - 9),               // seven rows
        "glyph long\n" + kEightRows + "........\n",                             // nine rows
        "glyph wide\n.........\n" + kEightRows.mid(9),                          // a row of nine
        "glyph odd\n...x....\n" + kEightRows.mid(9),                            // not '.' or '#'
        "glyph first\n" + kEightRows.left(27) + "glyph second\n" + kEightRows,  // cut short
    };
    for (const QByteArray& font : cases) EXPECT_FALSE(convert(font).ok) << font.constData();
}

}  // namespace
}  // namespace talvik::menu
