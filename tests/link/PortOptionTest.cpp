/*
 * Checks how port options are read from text and taken out of a command line, and how the console
 * draws its progress bar. parsePortOption turns one text into a kind of port with its details, or
 * gives an error; takePortArguments finds the options in an argument list, removes them and makes
 * relative paths absolute.
 */
#include "link/ConsoleLink.h"
#include "link/PortOption.h"

#include <gtest/gtest.h>
#include <QDir>

using namespace talvik::link;
using Kind = PortOption::Kind;

TEST(PortOption, NamesEveryKindOfPort) {
    struct Case {
        const char* text;
        Kind kind;
        int lpt;
        std::uint16_t address;
    };
    // Names are accepted in upper or lower case, and hex numbers with 0x or $. A number without a
    // prefix is decimal: 632 is 0x278.
    for (const Case c :
         {Case{"auto", Kind::Auto, 0, 0}, Case{"LPT1", Kind::Lpt, 1, 0},
          Case{"lpt2", Kind::Lpt, 2, 0}, Case{"0x378", Kind::Address, 0, 0x378},
          Case{"$3bc", Kind::Address, 0, 0x3BC}, Case{"632", Kind::Address, 0, 0x278},
          Case{"/dev/parport0", Kind::Device, 0, 0}}) {
        QString error;
        const auto option = parsePortOption(c.text, &error);
        ASSERT_TRUE(option) << c.text << ": " << error.toStdString();
        EXPECT_EQ(option->kind, c.kind) << c.text;
        EXPECT_EQ(option->lpt, c.lpt) << c.text;
        EXPECT_EQ(option->address, c.address) << c.text;
    }
    const auto sim = parsePortOption("sim:/tmp/My Cart", nullptr);
    ASSERT_TRUE(sim);
    EXPECT_EQ(sim->simulatorDir, "/tmp/My Cart") << "the folder keeps its case and blanks";
    EXPECT_EQ(parsePortOption("/dev/parport1", nullptr)->device, "/dev/parport1");
}

TEST(PortOption, RefusesWhatIsNoPort) {
    // A base above 0xFFFB would put the port's registers past 0xFFFF: 0xFFFF used to be taken and
    // shown as $0000.
    for (const char* text :
         {"", "sim:", "lpt3", "0x", "0", "0x10000", "com1", "0xFFFF", "0xfffc", "$FFFD", "65534"}) {
        QString error;
        EXPECT_FALSE(parsePortOption(text, &error)) << text;
        // A refusal has to fill in the error, as it is what the user gets to see.
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(PortOption, TheHighestBaseLeavesRoomForEveryRegister) {
    // The last of the five registers lies at base + 4: 0xFFFB + 4 is 0xFFFF and still fits in 16
    // bits, while 0xFFFC + 4 would not.
    const auto highest = parsePortOption("0xFFFB", nullptr);
    ASSERT_TRUE(highest);
    EXPECT_EQ(highest->address, 0xFFFB);
    QString error;
    EXPECT_FALSE(parsePortOption("0xFFFF", &error));
    EXPECT_TRUE(error.contains("0xFFFB")) << error.toStdString();
}

// The window makes its program folder the working folder once it starts: the simulator's folder
// and the trace file are the ones where the user started it.
TEST(PortArguments, RelativeFoldersAndFilesAreTakenWhereTheUserStarted) {
    QStringList args{"--port", "sim:vc", "--trace", "t.txt"};
    const auto taken = takePortArguments(args, nullptr);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->port.simulatorDir, QDir::current().absoluteFilePath("vc"));
    EXPECT_EQ(taken->traceFile, QDir::current().absoluteFilePath("t.txt"));
}

TEST(PortArguments, AreTakenOutOfTheCommandLine) {
    QStringList args{"--banks", "4", "--port", "sim:/x", "-o", "out.gb", "--trace=t.txt"};
    const auto taken = takePortArguments(args, nullptr);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->port.kind, Kind::Simulator);
    EXPECT_EQ(taken->traceFile, QDir::current().absoluteFilePath("t.txt"));
    // The list is changed in place, whether the value follows as its own argument or after an
    // equals sign. What is left keeps its order, so the command can parse it as if the port
    // options had never been there.
    EXPECT_EQ(args, (QStringList{"--banks", "4", "-o", "out.gb"}));

    QStringList none{"file.gb"};
    EXPECT_EQ(takePortArguments(none, nullptr)->port.kind, Kind::Auto) << "auto by default";

    QStringList dangling{"--port"};
    QString error;
    EXPECT_FALSE(takePortArguments(dangling, &error));
    EXPECT_TRUE(error.contains("--port"));
}

TEST(ConsoleProgress, BarShowsGaugeRateAndTimeLeft) {
    talvik::link::CartPanel panel;
    panel.gaugeMaximum = 33;
    panel.gaugePosition = 17;
    panel.gaugeCaption = "50 %";
    panel.bytesPerSecond = 16384.0;
    panel.secondsLeft = 75;
    // The bar has 30 cells, and position 17 of 33 fills 15 of them. The caption is shown as given,
    // 16384 bytes per second become 16.0 KB/s, and 75 seconds become 1:15.
    EXPECT_EQ(talvik::link::ConsoleProgress::barText(panel),
              "[###############...............] 50 %  16.0 KB/s  1:15 left");
    // A negative rate means that none is known: the time left disappears with it, although
    // secondsLeft still holds 75.
    panel.bytesPerSecond = -1;
    panel.gaugePosition = 1;
    panel.gaugeCaption = "0 %";
    EXPECT_EQ(talvik::link::ConsoleProgress::barText(panel),
              "[..............................] 0 %");
    panel.units = talvik::link::UnitCounts{12, 9, 3};
    EXPECT_EQ(talvik::link::ConsoleProgress::barText(panel),
              "[..............................] 0 %  12 compared, 9 skipped, 3 written");
}
