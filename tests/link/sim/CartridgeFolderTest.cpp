/*
 * Exercises a cartridge that lives in a folder: cartridge.txt describes the cartridge and the
 * device, rom.bin and sram.bin hold the memories. Some tests call CartridgeFolder directly,
 * creating a folder and loading it back, or breaking a file and expecting a refusal. Others open a
 * VirtualXChanger on the folder and drive its device through RawPort. An SRAM change reaches its
 * file at a device reset, or by the time the simulator is destroyed, and a cartridge newly created
 * in the folder is picked up at the reset too.
 */
#include "ChipDrivers.h"

#include "link/sim/CartridgeFolder.h"
#include "link/sim/CartridgeImages.h"
#include "link/sim/VirtualXChanger.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace talvik::link::sim::test {
namespace {

QByteArray plainRom() {
    talvik::test::RomSpec spec;
    spec.title = "PLAINGAME";
    spec.cartType = 0x1B;
    // These are size codes of the Game Boy header: ROM code 2 means 32 KB << 2 = 128 KB, matching
    // sizeBytes, and RAM code 2 means 8 KB. The PlainRom case expects both figures as file sizes.
    spec.romSize = 0x02;
    spec.ramSize = 0x02;
    spec.sizeBytes = 128 * 1024;
    return talvik::test::makeRom(spec);
}

qint64 fileSize(const QTemporaryDir& dir, const char* name) {
    // QFileInfo reports 0 for a missing file, so a size of 0 covers both an empty file and an
    // absent one.
    return QFileInfo(dir.filePath(QString::fromLatin1(name))).size();
}

TEST(CartridgeFolder, FirstUseMakesAnErased64MbitCard) {
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<VirtualXChanger> sim = VirtualXChanger::open(dir.path(), &error);
    ASSERT_TRUE(sim) << error.toStdString();
    EXPECT_EQ(sim->device().cartridge().kind(), CartKind::Flash64M);
    EXPECT_TRUE(sim->device().eppCapable());
    EXPECT_EQ(fileSize(dir, CartridgeFolder::kRomFile), 8 * 1024 * 1024);
    EXPECT_EQ(fileSize(dir, CartridgeFolder::kSramFile), 128 * 1024);
    const QByteArray rom = talvik::test::readFile(dir.filePath("rom.bin"));
    EXPECT_EQ(rom.count('\xFF'), rom.size());
}

struct CreateCase {
    const char* name;
    CartKind kind;
    DeviceSetup device;
    qint64 romSize;
    qint64 sramSize;
};

void PrintTo(const CreateCase& c, std::ostream* os) {
    *os << c.name;
}

class CreateEachKind : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateEachKind, LoadsBackWithItsSizesAndDevice) {
    const CreateCase c = GetParam();
    QTemporaryDir dir;
    CartridgeFolder folder(dir.path());
    QString error;
    // A plain ROM needs its image up front; the flash cards, the camera and the empty slot are
    // created without one.
    ASSERT_TRUE(folder.create(c.kind, c.kind == CartKind::PlainRom ? plainRom() : QByteArray(),
                              c.device, &error))
        << error.toStdString();
    EXPECT_EQ(fileSize(dir, CartridgeFolder::kRomFile), c.romSize);
    EXPECT_EQ(fileSize(dir, CartridgeFolder::kSramFile), c.sramSize);
    std::optional<CartridgeFolder::Loaded> loaded = folder.load(&error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(loaded->cartridge->kind(), c.kind);
    EXPECT_EQ(loaded->device.sppOnly, c.device.sppOnly);
    EXPECT_EQ(loaded->device.timing, c.device.timing);
    EXPECT_EQ(loaded->device.portAccessUs, c.device.portAccessUs);
    EXPECT_EQ(static_cast<qint64>(loaded->cartridge->rom().size()), c.romSize);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CreateEachKind,
    ::testing::Values(
        CreateCase{"Card4M", CartKind::Flash4M, {}, 512 * 1024, 128 * 1024},
        CreateCase{
            "Card16MSppOnly", CartKind::Flash16M, {.sppOnly = true}, 2 * 1024 * 1024, 128 * 1024},
        CreateCase{"Card64MWorstCaseAtThreeMicroseconds",
                   CartKind::Flash64M,
                   {.timing = TimingProfile::WorstCase, .portAccessUs = 3},
                   8 * 1024 * 1024,
                   128 * 1024},
        CreateCase{"Camera", CartKind::Camera, {}, 1024 * 1024, 128 * 1024},
        CreateCase{"PlainRom", CartKind::PlainRom, {}, 128 * 1024, 8 * 1024},
        CreateCase{"EmptySlot", CartKind::None, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CartridgeFolder, RefusesBadInputWithAMessageAndTouchesNothing) {
    QTemporaryDir dir;
    CartridgeFolder folder(dir.path());
    QString error;
    EXPECT_FALSE(folder.create(CartKind::PlainRom, QByteArray(32768, '\0'), {}, &error));
    EXPECT_TRUE(error.contains("not a Game Boy ROM")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("cartridge.txt")));

    talvik::test::writeFile(dir.filePath("cartridge.txt"), "kind=32\n");
    EXPECT_FALSE(folder.load(&error));
    EXPECT_TRUE(error.contains("unknown cartridge kind \"32\"")) << error.toStdString();

    // Creating over the folder with the bad text file must succeed and leave it valid, so that the
    // oversized rom.bin is the one thing wrong: 600 KB against the 512 KB of the 4 MBit chip.
    ASSERT_TRUE(folder.create(CartKind::Flash4M, {}, {}, &error));
    talvik::test::writeFile(dir.filePath("rom.bin"), QByteArray(600 * 1024, '\0'));
    EXPECT_FALSE(folder.load(&error));
    EXPECT_TRUE(error.contains("more than the chip's")) << error.toStdString();
    // A refused load has to leave the file at its size; cutting it to fit would lose data.
    EXPECT_EQ(fileSize(dir, CartridgeFolder::kRomFile), 600 * 1024);

    // The folder is made valid again because the 600 KB rom.bin could otherwise fail the loads
    // below for its own reason. The times 0 and 6 are the nearest values outside the accepted 1 to
    // 5.
    ASSERT_TRUE(folder.create(CartKind::Flash4M, {}, {}, &error));
    for (const auto& [line, message] :
         {std::pair{"timing=slow", "unknown timing \"slow\""},
          {"access-us=0", "port access time \"0\" is not 1 to 5 us"},
          {"access-us=6", "port access time \"6\" is not 1 to 5 us"}}) {
        talvik::test::writeFile(dir.filePath("cartridge.txt"), QByteArray("kind=4\n") + line);
        EXPECT_FALSE(folder.load(&error)) << line;
        EXPECT_TRUE(error.contains(message)) << error.toStdString();
    }
}

TEST(CartridgeFolder, AFolderWithoutTheDeviceLinesHasATypicalEppDevice) {
    QTemporaryDir dir;
    CartridgeFolder folder(dir.path());
    QString error;
    ASSERT_TRUE(folder.create(CartKind::Flash16M, {}, {}, &error));
    talvik::test::writeFile(dir.filePath("cartridge.txt"), "kind=16\nid=older\n");
    const std::optional<CartridgeFolder::Loaded> loaded = folder.load(&error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_FALSE(loaded->device.sppOnly);
    EXPECT_EQ(loaded->device.timing, TimingProfile::Typical);
    EXPECT_EQ(loaded->device.portAccessUs, 1u);
}

TEST(VirtualCartridge, FlashAndSramSurviveARestart) {
    QTemporaryDir dir;
    QString error;
    const std::vector<std::uint8_t> page = [] {
        std::vector<std::uint8_t> p(256);
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(i ^ 0x5A);
        return p;
    }();
    ASSERT_TRUE(CartridgeFolder(dir.path()).create(CartKind::Flash4M, {}, {}, &error));
    {
        // This block stands for the first run: leaving it destroys the simulator, and what was
        // programmed must be on disk before the second open reads the folder.
        auto sim = VirtualXChanger::open(dir.path(), &error);
        ASSERT_TRUE(sim);
        RawPort port(sim->device(), Transfer::Epp);
        ASSERT_TRUE(w29WritePage(port, 0x8000, page.data()));
        // 0x0A at 0x0000 enables the SRAM and 3 at 0x4000 selects its 8 KB bank, so 0xA123 is byte
        // 3 * 8192 + 0x123 = 24867 of the image.
        port.busWrite(0x0000, 0x0A);
        port.busWrite(0x4000, 3);
        port.busWrite(0xA123, 0x99);
    }
    auto sim = VirtualXChanger::open(dir.path(), &error);
    ASSERT_TRUE(sim);
    RawPort port(sim->device(), Transfer::Epp);
    EXPECT_EQ(port.readFlash(0x8000, 256), page);
    EXPECT_EQ(sim->device().cartridge().sram()[3 * 8192 + 0x123], 0x99);
}

TEST(VirtualCartridge, ChangesReachTheFolderWhenTheLinkResetsTheDevice) {
    QTemporaryDir dir;
    QString error;
    auto sim = VirtualXChanger::open(dir.path(), &error);
    ASSERT_TRUE(sim);
    RawPort port(sim->device(), Transfer::Epp);
    port.busWrite(0x0000, 0x0A);
    port.busWrite(0xA000, 0x42);
    // The write has changed the device's memory but not yet the file; the reset below saves it and
    // clears the dirty flag.
    EXPECT_EQ(talvik::test::readFile(dir.filePath("sram.bin")).at(0), '\xFF');
    port.resetDevice();
    EXPECT_EQ(talvik::test::readFile(dir.filePath("sram.bin")).at(0), '\x42');
    EXPECT_FALSE(sim->device().cartridge().sramDirty());
}

TEST(VirtualCartridge, ACartridgeCreatedInTheFolderIsSwappedInOnTheNextReset) {
    QTemporaryDir dir;
    QString error;
    auto sim = VirtualXChanger::open(dir.path(), &error);
    ASSERT_TRUE(sim);
    RawPort port(sim->device(), Transfer::Epp);
    port.busWrite(0x0000, 0x0A);
    port.busWrite(0xA000, 0x42);  // unsaved change of the old card

    const DeviceSetup slowStrictSpp{true, TimingProfile::WorstCase, 4};
    // The files are replaced while the simulator still holds the old card with its unsaved change.
    // At the reset it must notice the swap and drop that change, not write it into the new
    // sram.bin.
    ASSERT_TRUE(CartridgeFolder(dir.path()).create(CartKind::Flash4M, {}, slowStrictSpp, &error));
    EXPECT_EQ(sim->device().cartridge().kind(), CartKind::Flash64M) << "not before the reset";
    port.resetDevice();
    EXPECT_EQ(sim->device().cartridge().kind(), CartKind::Flash4M);
    EXPECT_FALSE(sim->device().eppCapable());
    EXPECT_EQ(sim->device().profile().portAccessUs, 4u);
    EXPECT_TRUE(sim->device().cartridge().profile().w29StrictLoad);
    const std::uint64_t before = sim->device().nowUs();
    port.control(0x00);
    EXPECT_EQ(sim->device().nowUs() - before, 4u) << "one access at the folder's cost";
    // Destroying the simulator is the last chance for the old card's change to be saved, so the
    // file is read after it.
    sim.reset();
    EXPECT_EQ(talvik::test::readFile(dir.filePath("sram.bin")).at(0), '\xFF')
        << "the old card's SRAM must not land on the new one";
    EXPECT_EQ(fileSize(dir, CartridgeFolder::kRomFile), 512 * 1024);
}

TEST(VirtualCartridge, SameKindCreatedAgainStillCountsAsAnotherCartridge) {
    QTemporaryDir dir;
    QString error;
    CartridgeFolder folder(dir.path());
    ASSERT_TRUE(folder.create(CartKind::Flash16M, {}, {}, &error));
    // Both cards have the same kind and settings, so the identity must differ by something made
    // new at creation; comparing kinds would miss this swap.
    const QByteArray first = folder.identity();
    ASSERT_TRUE(folder.create(CartKind::Flash16M, {}, {}, &error));
    EXPECT_NE(folder.identity(), first);
}

TEST(VirtualCartridge, UnreadableReplacementEmptiesTheSlot) {
    QTemporaryDir dir;
    QString error;
    auto sim = VirtualXChanger::open(dir.path(), &error);
    ASSERT_TRUE(sim);
    talvik::test::writeFile(dir.filePath("cartridge.txt"), "kind=floppy\n");
    // The reset rereads the folder and cannot make a cartridge of it. The old card does not stay
    // in: the slot becomes empty and the reason is kept in lastError().
    RawPort(sim->device(), Transfer::Epp).resetDevice();
    EXPECT_EQ(sim->device().cartridge().kind(), CartKind::None);
    EXPECT_TRUE(sim->lastError().contains("floppy"));
}

}  // namespace
}  // namespace talvik::link::sim::test
