/*
 * Checks how the switched-on patches of one ROM are applied to its bytes in memory. Each test adds
 * entries to the store, switches some on, and calls ApplyRomPatches, which changes m_data in
 * place. It goes through the switched-on links of the ROM key in list order, looks up their
 * entries and treats them by kind; IPS warnings go to the log.
 */
#include "patching/RomPatches.h"

#include "IpsBuilder.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "patching/PatchStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::patching;
using namespace talvik::patching::test;
using namespace talvik::test;

namespace {

const QString kKey = QStringLiteral("A30F5B");

class RomPatchesTest : public ::testing::Test {
protected:
    QString addPatch(const QString& kind, const QString& code, const QString& key = kKey) {
        const QString id = m_store.createPatch(key, kind);
        m_store.findEntry(id)->code = code;
        return id;
    }
    // Takes the ID first so that the key can be left out; appendEnabled has them the other way
    // round.
    void enable(const QString& id, const QString& key = kKey) { m_store.appendEnabled(key, id); }

    QTemporaryDir m_dir;
    PatchStore m_store;
    ManualTickSource m_ticks;
    NullEventPump m_pump;
    Log m_log{m_ticks, m_pump};
    // Two banks of 0x4000 zero bytes, so a Game Genie code without a compare byte writes twice and
    // a stray write stands out.
    QByteArray m_data = QByteArray(0x8000, '\0');
};

TEST_F(RomPatchesTest, AppliesSwitchedOnPatchesInTheOrderTheyWereSwitchedOn) {
    const QString ips = m_dir.filePath("p.ips");
    writeFile(ips, ipsHeader() + ipsRecord(0x084A, "\x11\x22") + ipsEnd());
    const QString gg = addPatch(kKindGameGenie, "3E8-4AF");  // writes 0x3E at 0x084A
    const QString file = addPatch(kKindIps, ips);
    // Switched on in the reverse of the order they were created in. By order of creation the IPS
    // file would come last and leave 0x11 at 0x084A.
    enable(file);
    enable(gg);

    ApplyRomPatches(m_store, kKey, m_data, m_data.size(), m_log);
    EXPECT_EQ(m_data[0x084A], 0x3E);  // the Game Genie code came second and wins
    EXPECT_EQ(m_data[0x084B], 0x22);
    EXPECT_EQ(m_data[0x484A], 0x3E);
    EXPECT_TRUE(m_log.lines().isEmpty());
}

TEST_F(RomPatchesTest, OnlyThisRomsSwitchedOnLinksWithExistingEntriesCount) {
    // The three codes differ only in the value they write, 1, 2 or 3, so the byte at 0x084A tells
    // which one was applied.
    const QString offeredOnly = addPatch(kKindGameGenie, "018-4AF");
    const QString otherRom = addPatch(kKindGameGenie, "028-4AF", "FFFFFF");
    const QString mine = addPatch(kKindGameGenie, "038-4AF");
    enable(otherRom, "FFFFFF");
    enable("-5");  // an ID whose entry has vanished
    enable(mine, "a30f5b");
    Q_UNUSED(offeredOnly);

    ApplyRomPatches(m_store, kKey, m_data, m_data.size(), m_log);
    EXPECT_EQ(m_data[0x084A], 0x03);
    EXPECT_EQ(m_data.count('\0'), m_data.size() - 2);  // 0x084A and 0x484A, nothing else
}

TEST_F(RomPatchesTest, LengthLimitsBothKindsAndIpsWarningsAreLogged) {
    const QString ips = m_dir.filePath("late.ips");
    writeFile(ips, ipsHeader() + ipsRecord(0x4000, "X") + ipsRecord(0x10, "Y") + ipsEnd(0x20));
    enable(addPatch(kKindIps, ips));
    enable(addPatch(kKindGameGenie, "3E8-4AF"));

    // With half the data as the limit, the record at 0x4000 would end at 16385 and is refused, and
    // the code reaches only the first bank. The patch's own length, 0x20, doesn't hold back the
    // code at 0x084A.
    ApplyRomPatches(m_store, kKey, m_data, 0x4000, m_log);
    EXPECT_EQ(m_data[0x10], 'Y');
    EXPECT_EQ(m_data[0x4000], '\0');
    EXPECT_EQ(m_data[0x084A], 0x3E);
    EXPECT_EQ(m_data[0x484A], '\0');
    ASSERT_EQ(m_log.lines().size(), 1);
    EXPECT_TRUE(m_log.lines()[0].endsWith("WARNING: IPS-file late.ips: Invalid address (16385)."));
}

TEST_F(RomPatchesTest, OnlyTheExactKindIpsReadsAFile) {
    const QString ips = m_dir.filePath("p.ips");
    writeFile(ips, ipsHeader() + ipsRecord(0, "Z") + ipsEnd());
    // The kind is compared with case, so the file behind this entry is not applied even though it
    // is a valid patch.
    enable(addPatch(QStringLiteral("ips"), ips));
    ApplyRomPatches(m_store, kKey, m_data, m_data.size(), m_log);
    EXPECT_EQ(m_data, QByteArray(0x8000, '\0'));
}

}  // namespace
