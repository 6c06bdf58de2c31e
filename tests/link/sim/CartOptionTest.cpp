/*
 * Feeds option texts to parseCartOption and checks what comes back. A plain name must give its
 * kind and no image, and "rom:" with a path must give the bytes of that file. Anything else must
 * give no value and a reason in the error string.
 */
#include "link/sim/CartOption.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace talvik::link::sim {
namespace {

struct NamedCase {
    const char* text;
    CartKind kind;
};

// Google Test uses this to show the option text of a failing case instead of the raw bytes of the
// struct.
void PrintTo(const NamedCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class CartOptionNames : public ::testing::TestWithParam<NamedCase> {};

TEST_P(CartOptionNames, MapToTheirKind) {
    QString error;
    const std::optional<CartOption> option = parseCartOption(GetParam().text, &error);
    ASSERT_TRUE(option) << error.toStdString();
    EXPECT_EQ(option->kind, GetParam().kind);
    EXPECT_TRUE(option->romImage.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CartOptionNames,
                         ::testing::Values(NamedCase{"4", CartKind::Flash4M},
                                           NamedCase{"16", CartKind::Flash16M},
                                           NamedCase{"64", CartKind::Flash64M},
                                           NamedCase{"camera", CartKind::Camera},
                                           NamedCase{"none", CartKind::None}));

TEST(CartOption, RomFileIsReadAndChecked) {
    QTemporaryDir dir;
    const QString rom = dir.filePath("game.gb");
    talvik::test::RomSpec spec;
    talvik::test::writeFile(rom, talvik::test::makeRom(spec));
    QString error;
    const std::optional<CartOption> option = parseCartOption("rom:" + rom, &error);
    ASSERT_TRUE(option) << error.toStdString();
    EXPECT_EQ(option->kind, CartKind::PlainRom);
    EXPECT_EQ(option->romImage, talvik::test::readFile(rom));
}

TEST(CartOption, RefusalsSayWhy) {
    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.bin");
    talvik::test::writeFile(junk, QByteArray(40000, '\x11'));
    // The bare word "rom" is refused as an unknown name, while "rom:" counts as a file request
    // with an empty path and fails at reading. The expected texts are fragments, so the rest of a
    // message may change freely.
    const std::pair<QString, const char*> cases[] = {
        {"32", "unknown cartridge \"32\""},
        {"rom", "unknown cartridge \"rom\""},
        {"rom:", "cannot read the ROM file"},
        {"rom:" + dir.filePath("missing.gb"), "cannot read the ROM file"},
        {"rom:" + junk, "not a Game Boy ROM"},
        // Used to be read until memory ran out.
        {"rom:/dev/zero", "cannot read the ROM file \"/dev/zero\": it is not a plain file"},
        {"rom:" + dir.path(), "it is a folder"},
    };
    for (const auto& [text, why] : cases) {
        // A fresh string per case keeps the message of the previous refusal from satisfying the
        // check.
        QString error;
        EXPECT_FALSE(parseCartOption(text, &error)) << text.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(why))) << error.toStdString();
    }
}

}  // namespace
}  // namespace talvik::link::sim
