/*
 * Checks patchWithIps and ApplyIps on patches written to temporary files or read from a corpus,
 * comparing the patched bytes, the returned length and the warnings. Table rows share one
 * parameterised test that patches a 16-byte block of dots, while the corpus tests compare against
 * fixture files. Together the expected values pin the rules: a record that reaches past the
 * allowed length is dropped whole with a warning, later records still apply, and a patch that
 * breaks off keeps what was written before the break.
 */
#include "patching/Ips.h"

#include "IpsBuilder.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::patching;
using namespace talvik::patching::test;
using namespace talvik::test;

namespace {

// Dots make untouched bytes easy to see in the expected strings. Each case patches its own copy.
const QByteArray kBlank(16, '.');

QString corruptedLine() {
    return QStringLiteral("WARNING: IPS-file p.ips: File corrupted");
}
// The address in this warning is the one just past the record's last byte, not its start: two
// bytes at offset 15 give 15 + 2 = 17.
QString invalidLine(int end) {
    return QStringLiteral("WARNING: IPS-file p.ips: Invalid address (%1).").arg(end);
}

struct IpsCase {
    const char* name;
    QByteArray patch;
    qsizetype length;  // of the 16-byte block
    QByteArray expected;
    // In these cases a patch can lower the length but not raise it, so this is at most the length
    // passed in.
    qsizetype newLength;
    // Compared in order as well as content: where a record is both out of bounds and cut off, the
    // address warning comes before the corruption warning.
    QStringList warnings;
};

// GoogleTest finds this overload by argument-dependent lookup, so failures show the case name and
// not the raw bytes of the patch.
void PrintTo(const IpsCase& c, std::ostream* os) {
    *os << c.name;
}

class IpsCases : public ::testing::TestWithParam<IpsCase> {};

TEST_P(IpsCases, PatchesTheBlockAndReports) {
    const IpsCase& c = GetParam();
    QTemporaryDir dir;
    // The name matters: corruptedLine and invalidLine expect p.ips, without its folder.
    const QString path = dir.filePath(QStringLiteral("p.ips"));
    writeFile(path, c.patch);

    QByteArray data = kBlank;
    const IpsOutcome outcome = patchWithIps(data, path, c.length);

    EXPECT_EQ(data, c.expected);
    EXPECT_EQ(outcome.newLength, c.newLength);
    EXPECT_EQ(outcome.warnings, c.warnings);
}

// Bounds are checked against the length, not the block: XYZ at 6 would end at 9, past a length of
// 8, so it is dropped although the block has 16 bytes. A run of 4 fits at 12, ending at 16, but at
// 13 it ends at 17 and not even its first three bytes are written. The length after EOF counts
// only when it is complete and smaller than the current one: 10 is returned, 16 and 17 leave 16,
// and two of its three bytes are ignored.
INSTANTIATE_TEST_SUITE_P(
    Records, IpsCases,
    ::testing::Values(
        IpsCase{"EndsAtLastByte",
                ipsHeader() + ipsRecord(14, "AB") + ipsEnd(),
                16,
                "..............AB",
                16,
                {}},
        IpsCase{"OneBytePastTheEndSkippedOthersApplied",
                ipsHeader() + ipsRecord(15, "AB") + ipsRecord(0, "C") + ipsEnd(),
                16,
                "C...............",
                16,
                {invalidLine(17)}},
        IpsCase{"RunEndsAtLastByte",
                ipsHeader() + ipsRun(12, 4, 'R') + ipsEnd(),
                16,
                "............RRRR",
                16,
                {}},
        IpsCase{"RunPastTheEnd",
                ipsHeader() + ipsRun(13, 4, 'R') + ipsEnd(),
                16,
                kBlank,
                16,
                {invalidLine(17)}},
        IpsCase{"EmptyRunWritesNothing",
                ipsHeader() + ipsRun(3, 0, 'R') + ipsEnd(),
                16,
                kBlank,
                16,
                {}},
        IpsCase{"LaterOverlappingRecordWins",
                ipsHeader() + ipsRecord(2, "AAAA") + ipsRun(4, 3, 'b') + ipsEnd(),
                16,
                "..AAbbb.........",
                16,
                {}},
        IpsCase{"ShorterLengthProtectsTheRestOfTheBlock",
                ipsHeader() + ipsRecord(6, "XYZ") + ipsRecord(0, "W") + ipsEnd(),
                8,
                "W...............",
                8,
                {invalidLine(9)}},
        IpsCase{"SmallerNewLengthReturned",
                ipsHeader() + ipsRecord(0, "A") + ipsEnd(10),
                16,
                "A...............",
                10,
                {}},
        IpsCase{"LargerNewLengthKeepsLength",
                ipsHeader() + ipsRecord(0, "A") + ipsEnd(17),
                16,
                "A...............",
                16,
                {}},
        IpsCase{"EqualNewLengthKeepsLength", ipsHeader() + ipsEnd(16), 16, kBlank, 16, {}},
        IpsCase{"CutNewLengthIgnored", ipsHeader() + ipsEnd() + be(2, 2), 16, kBlank, 16, {}},
        IpsCase{"EmptyPatch", ipsHeader() + ipsEnd(), 16, kBlank, 16, {}},
        IpsCase{"EmptyPatchWithNewLength", ipsHeader() + ipsEnd(4), 16, kBlank, 4, {}},
        IpsCase{"NoEndMarker", ipsHeader() + ipsRecord(1, "A"), 16, ".A..............", 16, {}},
        IpsCase{"FileEndsInsideNextOffset",
                ipsHeader() + ipsRecord(1, "A") + be(0, 2),
                16,
                ".A..............",
                16,
                {}}));

// Where the file breaks off decides the outcome. After one good record, an end before or inside
// the next offset passes silently, as NoEndMarker and FileEndsInsideNextOffset show, but before
// the first record it counts as corrupted. A full offset without a full size is corrupted too.
// Data that declares 6 bytes at 4 but holds 3 still puts xyz at 4 to 6. The bounds check uses the
// declared size: 8 bytes at 12 would end at 20, so nothing is written, and both warnings appear.
INSTANTIATE_TEST_SUITE_P(
    Truncated, IpsCases,
    ::testing::Values(
        IpsCase{"InsideHeader", "PAT", 16, kBlank, 16, {corruptedLine()}},
        IpsCase{"EmptyFile", "", 16, kBlank, 16, {corruptedLine()}},
        IpsCase{"RightAfterHeader", ipsHeader(), 16, kBlank, 16, {corruptedLine()}},
        IpsCase{"InsideFirstOffset", ipsHeader() + be(0, 2), 16, kBlank, 16, {corruptedLine()}},
        IpsCase{"InsideSizeField",
                ipsHeader() + ipsRecord(0, "A") + be(5, 3) + be(0, 1),
                16,
                "A...............",
                16,
                {corruptedLine()}},
        IpsCase{"RightAfterOffset",
                ipsHeader() + ipsRecord(0, "A") + be(5, 3),
                16,
                "A...............",
                16,
                {corruptedLine()}},
        IpsCase{"DataShorterThanSizeWritesWhatWasRead",
                ipsHeader() + ipsRecord(0, "A") + be(4, 3) + be(6, 2) + "xyz",
                16,
                "A...xyz.........",
                16,
                {corruptedLine()}},
        IpsCase{"DataLargerThanFileAndPastTheEnd",
                ipsHeader() + be(12, 3) + be(8, 2) + "xyz",
                16,
                kBlank,
                16,
                {invalidLine(20), corruptedLine()}},
        IpsCase{"InsideRunRecord",
                ipsHeader() + ipsRecord(0, "A") + be(4, 3) + be(0, 2) + be(3, 2),
                16,
                "A...............",
                16,
                {corruptedLine()}}));

// Being short is not what counts here. PAT agrees with the header as far as it goes and is
// reported as corrupted, while hi and PATCX differ from it and are refused as no IPS file. PATCX
// is followed by a good record, which must not be applied.
INSTANTIATE_TEST_SUITE_P(
    NotAPatch, IpsCases,
    ::testing::Values(IpsCase{"WrongHeader",
                              "PATCX" + ipsRecord(0, "A") + ipsEnd(),
                              16,
                              kBlank,
                              16,
                              {QStringLiteral("WARNING: p.ips is not a valid IPS-file")}},
                      IpsCase{"ShortTextFile",
                              "hi",
                              16,
                              kBlank,
                              16,
                              {QStringLiteral("WARNING: p.ips is not a valid IPS-file")}}));

TEST(Ips, MissingFileNamesTheFullPathAndLeavesTheData) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.ips"));
    QByteArray data = kBlank;
    const IpsOutcome outcome = patchWithIps(data, path, data.size());
    EXPECT_FALSE(outcome.applied);
    EXPECT_EQ(data, kBlank);
    // The whole path is expected here, while the other warnings give the file name alone.
    EXPECT_EQ(outcome.warnings, QStringList{QStringLiteral("WARNING: IPS-file ") + path +
                                            QStringLiteral(" does not exist.")});
}

TEST(Ips, LengthBeyondTheDataIsClamped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ips"));
    writeFile(path, ipsHeader() + ipsRecord(15, "AB") + ipsEnd());
    QByteArray data = kBlank;
    // The length 1000 is cut to the array's 16 bytes. Without that, the record ending at 17 would
    // pass the bounds check and write past the data.
    const IpsOutcome outcome = patchWithIps(data, path, 1000);
    EXPECT_EQ(data, kBlank);
    EXPECT_EQ(outcome.newLength, 16);
    EXPECT_EQ(outcome.warnings, QStringList{invalidLine(17)});
}

TEST(Ips, ApplyIpsLogsEveryWarning) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ips"));
    // Both records lie outside the 16 bytes, ending at 21 and 31, so the block stays blank. The
    // new length of 8 still counts, since dropped records do not stop the reading before the end
    // marker.
    writeFile(path, ipsHeader() + ipsRecord(20, "A") + ipsRecord(30, "B") + ipsEnd(8));
    ManualTickSource ticks;
    NullEventPump pump;
    Log log(ticks, pump);
    QByteArray data = kBlank;
    EXPECT_EQ(ApplyIps(data, path, data.size(), log), 8);
    ASSERT_EQ(log.lines().size(), 2);
    // Comparing only the end of the line ignores anything the log puts in front of the message.
    EXPECT_TRUE(log.lines()[0].endsWith(invalidLine(21)));
    EXPECT_TRUE(log.lines()[1].endsWith(invalidLine(31)));
}

struct CorpusCase {
    const char* patch;
    QByteArray expected;  // empty: the input data unchanged
    qsizetype newLength;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CorpusCase& c, std::ostream* os) {
    *os << c.patch;
}

class BeatFixtures : public ::testing::TestWithParam<CorpusCase> {};

// Every fixture is applied to the same 48-byte input.
TEST_P(BeatFixtures, GiveTheirDocumentedResult) {
    // Kept ahead of the first fixture read, because everything below depends on those files.
    TALVIK_REQUIRE_CORPUS();
    const CorpusCase& c = GetParam();
    const QByteArray input = readFile(sharedRom(QStringLiteral("ips/beat-case1.dat")));
    QByteArray data = input;
    const IpsOutcome outcome =
        patchWithIps(data, sharedRom(QStringLiteral("ips/") + c.patch), data.size());
    EXPECT_TRUE(outcome.warnings.isEmpty()) << outcome.warnings.join('\n').toStdString();
    EXPECT_EQ(outcome.newLength, c.newLength);
    // The expected bytes are laid over the front of the input, so the tail is checked too: DATA
    // and sixteen A's cover 20 bytes and leave 28 that must not change.
    QByteArray expected = input;
    if (!c.expected.isEmpty()) expected.replace(0, c.expected.size(), c.expected);
    EXPECT_EQ(data, expected);
}

// A new length is only reported and does not cut the array: the last case returns 3, yet all 48
// bytes are compared, with the first 20 patched.
INSTANTIATE_TEST_SUITE_P(
    Corpus, BeatFixtures,
    ::testing::Values(CorpusCase{"beat-minimal.ips", {}, 48},
                      CorpusCase{"beat-minimal_v2.ips", {}, 1},
                      CorpusCase{"beat-case1.v2.ips", {}, 16},
                      // "EOF" in the first offset's place is the end marker, not offset 0x454F46.
                      CorpusCase{"beat-eof_test.ips", {}, 48},
                      CorpusCase{"beat-ipsv1_example.ips", "DATA", 48},
                      CorpusCase{"beat-ipsv1_rle_example1.ips", QByteArray(16, 'A'), 48},
                      CorpusCase{"beat-all_record_types.ips", "DATA" + QByteArray(16, 'A'), 3}));

TEST(IpsCorpus, Case1PatchesGiveTheNewFile) {
    TALVIK_REQUIRE_CORPUS();
    const QByteArray expected = readFile(sharedRom(QStringLiteral("ips/beat-case1.new.dat")));
    // Two different patches must turn the same input into the same file, so the input is read
    // afresh in each pass.
    for (const char* patch : {"ips/beat-case1.ips", "ips/beat-case1.rle.ips"}) {
        QByteArray data = readFile(sharedRom(QStringLiteral("ips/beat-case1.dat")));
        const IpsOutcome outcome = patchWithIps(data, sharedRom(patch), data.size());
        EXPECT_TRUE(outcome.warnings.isEmpty()) << patch;
        EXPECT_EQ(data, expected) << patch;
    }
}

TEST(IpsCorpus, LazyIpsPatchSkipsTheRecordsPastTheData) {
    TALVIK_REQUIRE_CORPUS();
    const QByteArray source = readFile(sharedRom(QStringLiteral("ips/lazyips-src.bin")));
    const QByteArray target = readFile(sharedRom(QStringLiteral("ips/lazyips-dst.bin")));
    const QString patch = sharedRom(QStringLiteral("ips/lazyips-patch.ips"));

    QByteArray data = source;
    // The warnings give exclusive ends: the run whose last byte is 10254 reports 10255, and the
    // single byte at 10255 reports 10256.
    const IpsOutcome outcome = patchWithIps(data, patch, data.size());
    // The run over 10239..10254 and the byte at 10255 reach past the 10240 bytes.
    EXPECT_EQ(
        outcome.warnings,
        (QStringList{
            QStringLiteral("WARNING: IPS-file lazyips-patch.ips: Invalid address (10255)."),
            QStringLiteral("WARNING: IPS-file lazyips-patch.ips: Invalid address (10256).")}));
    // The target is longer than the source, so only its first part can be compared. Byte 10239
    // lies inside the data but belongs to the run that is dropped whole, so it must keep its
    // source value.
    QByteArray expected = target.left(source.size());
    expected[10239] = source[10239];
    EXPECT_EQ(data, expected);

    // Given room, the same patch produces the target file exactly.
    QByteArray roomy = source + QByteArray(target.size() - source.size(), '\0');
    // The padded array is as long as the target, so the ends 10255 and 10256 now lie within bounds
    // and neither record is dropped.
    EXPECT_TRUE(patchWithIps(roomy, patch, roomy.size()).warnings.isEmpty());
    EXPECT_EQ(roomy, target);
}

}  // namespace
