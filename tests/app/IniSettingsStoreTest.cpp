/*
 * Checks the settings store both in memory and through files: names that ignore case, typed
 * values, keys nested by backslashes, and reading that survives damaged lines. Tests that need no
 * file start from fromText. Those that do flush one store inside a block and open a second one on
 * the same path, so what they compare has come from the disk and not from the first store's
 * memory.
 */
#include "app/IniSettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace talvik;

TEST(IniSettingsStore, NamesOfKeysAndValuesIgnoreCase) {
    auto store = IniSettingsStore::fromText({});
    store.setInteger(QStringLiteral("TALVIK"), QStringLiteral("ScanInterval"), 1500);
    EXPECT_EQ(store.integerValue(QStringLiteral("talvik"), QStringLiteral("SCANINTERVAL")), 1500);
    // The other spelling reaches the same value: one name remains, spelled as it was first
    // written, and it now holds 200.
    store.setInteger(QStringLiteral("Talvik"), QStringLiteral("scaninterval"), 200);
    EXPECT_EQ(store.valueNames(QStringLiteral("TALVIK")),
              QStringList{QStringLiteral("ScanInterval")});
    EXPECT_EQ(store.integerValue(QStringLiteral("TALVIK"), QStringLiteral("ScanInterval")), 200);
}

TEST(IniSettingsStore, ValuesAreTyped) {
    auto store = IniSettingsStore::fromText({});
    store.setString(QStringLiteral("TALVIK"), QStringLiteral("UserPort"), QStringLiteral("$3bc"));
    // A string that looks like a number is not converted, so asking for an integer gives no value
    // at all.
    EXPECT_FALSE(store.integerValue(QStringLiteral("TALVIK"), QStringLiteral("UserPort")));
    EXPECT_EQ(store.stringValue(QStringLiteral("TALVIK"), QStringLiteral("UserPort")),
              QStringLiteral("$3bc"));
    EXPECT_TRUE(store.valueExists(QStringLiteral("TALVIK"), QStringLiteral("userport")));
}

TEST(IniSettingsStore, RoundTripKeepsAwkwardStringsAndNegativeNumbers) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("conf/TALVIK.ini"));
    // Backslashes, quotes, line breaks, an equals sign and brackets all mean something in the
    // file's own syntax, so they come back only if writing and reading agree on how to escape
    // them. The umlauts test the text encoding.
    const QString awkward = QString::fromUtf8("c:\\windows\\\"desk\"top\nzwei\rdrei ÄÖ =[x]");
    {
        // Nothing has made the conf folder yet, so the flush below has to create it.
        IniSettingsStore store(path);
        store.setString(QStringLiteral("TALVIK\\SearchDirs"), QStringLiteral("SearchDir1"),
                        awkward);
        // An empty string is a stored value. The check below would fail if it came back as a
        // missing one, because an empty optional does not equal an empty string.
        store.setString(QStringLiteral("TALVIK"), QStringLiteral("emulator"), QString());
        // As the eight hex digits of a dword this is 80000001, with the top bit set, so it must be
        // read back as a signed number.
        store.setInteger(QStringLiteral("TALVIK"), QStringLiteral("PatchID"), -2147483647);
        ASSERT_TRUE(store.flush(nullptr));
    }
    IniSettingsStore again(path);
    EXPECT_EQ(again.stringValue(QStringLiteral("TALVIK\\SearchDirs"), QStringLiteral("SearchDir1")),
              awkward);
    EXPECT_EQ(again.stringValue(QStringLiteral("TALVIK"), QStringLiteral("emulator")), QString());
    EXPECT_EQ(again.integerValue(QStringLiteral("TALVIK"), QStringLiteral("PatchID")), -2147483647);
}

TEST(IniSettingsStore, DeleteKeyTakesSubKeysButNotSiblingsWithSamePrefix) {
    auto store = IniSettingsStore::fromText({});
    store.setInteger(QStringLiteral("TALVIK"), QStringLiteral("a"), 1);
    store.setInteger(QStringLiteral("TALVIK\\ColumnWidths"), QStringLiteral("SortGrid1_0"), 2);
    store.setInteger(QStringLiteral("TALVIKX"), QStringLiteral("b"), 3);
    // TALVIKX shares the first letters but has no backslash after them, so matching by bare prefix
    // would delete it too.
    store.deleteKey(QStringLiteral("talvik"));
    EXPECT_FALSE(store.keyExists(QStringLiteral("TALVIK")));
    EXPECT_FALSE(store.keyExists(QStringLiteral("TALVIK\\ColumnWidths")));
    EXPECT_EQ(store.integerValue(QStringLiteral("TALVIKX"), QStringLiteral("b")), 3);
}

TEST(IniSettingsStore, EmptyKeyIsKeptAcrossARoundTrip) {
    auto store = IniSettingsStore::fromText({});
    // A key without values has only its own name to be written, and a writer that went by values
    // alone would lose it.
    store.createKey(QStringLiteral("TALVIK\\ColumnWidths"));
    auto again = IniSettingsStore::fromText(store.toText());
    EXPECT_TRUE(again.keyExists(QStringLiteral("TALVIK\\ColumnWidths")));
    EXPECT_TRUE(again.valueNames(QStringLiteral("TALVIK\\ColumnWidths")).isEmpty());
}

TEST(IniSettingsStore, DamagedFileLosesOnlyTheDamagedLines) {
    // The bad lines are text before any key, an unclosed name, ten digits where a dword has eight,
    // digits that are not hex, text after a closing quote, and a header without its bracket. The
    // last two lines end in CR LF, so both line endings must be read.
    const QByteArray text =
        "garbage before any key\n"
        "[TALVIK]\n"
        "\"good\"=dword:00000040\n"
        "\"unterminated=\"x\n"
        "\"toolong\"=dword:1234567890\n"
        "\"nothex\"=dword:zz\n"
        "\"str\"=\"ok\"\n"
        "\"trailing\"=\"ok\"junk\n"
        "[broken\n"
        "\"afterbroken\"=dword:1\n"
        "[TALVIK\\SearchDirs]\r\n"
        "\"NrSearchDirs\"=dword:00000001\r\n";
    auto store = IniSettingsStore::fromText(text);
    EXPECT_EQ(store.integerValue(QStringLiteral("TALVIK"), QStringLiteral("good")), 64);
    EXPECT_EQ(store.stringValue(QStringLiteral("TALVIK"), QStringLiteral("str")),
              QStringLiteral("ok"));
    // The exact list shows that no bad line left a value behind, and that afterbroken was not
    // added to TALVIK, the key open before the broken header.
    EXPECT_EQ(store.valueNames(QStringLiteral("TALVIK")),
              (QStringList{QStringLiteral("good"), QStringLiteral("str")}));
    EXPECT_EQ(
        store.integerValue(QStringLiteral("TALVIK\\SearchDirs"), QStringLiteral("NrSearchDirs")),
        1);
}

TEST(IniSettingsStore, FlushWithoutChangesRewritesIdenticalBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TALVIK.ini"));
    {
        IniSettingsStore store(path);
        store.setInteger(QStringLiteral("TALVIK"), QStringLiteral("width"), 800);
        // The value ends in a backslash right before the closing quote, which must not be read as
        // an escaped quote.
        store.setString(QStringLiteral("TALVIK"), QStringLiteral("TempDir"),
                        QStringLiteral("c:\\"));
        ASSERT_TRUE(store.flush(nullptr));
    }
    const QByteArray first = test::readFile(path);
    IniSettingsStore again(path);
    ASSERT_TRUE(again.flush(nullptr));
    // Equal bytes mean that reading a file and flushing it again changes neither order nor
    // escaping.
    EXPECT_EQ(test::readFile(path), first);
}
