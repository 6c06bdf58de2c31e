// The real port backend over the simulated libieee1284: what it does with the library's line
// values, with transfers nobody answers, with a port that goes away, and with one it cannot open.
#include "RealPortLink.h"

#include <gtest/gtest.h>
#include <cerrno>

using namespace talvik;
using namespace talvik::link;
using sim::CartKind;
using sim::SimulatedIeee1284;
using talvik::link::test::RealPortLink;

namespace {

// These tests call the backend by register address and check both ends of the path: what the
// backend returns, and what the simulated device, the library's claim and its call count show.
// Library behaviour that the backend meets while listing or opening the port is arranged before
// start(), since start() lists the ports at once. Unplugging and vanishing come after it, so that
// they hit a running backend. Cases that alter the library or the device build a fresh
// RealPortLink on each turn of the loop, so no failure, count or log line carries over into the
// next case.
constexpr std::uint16_t kBase = 0x378;
constexpr std::uint16_t kStatus = kBase + 1;
constexpr std::uint16_t kControl = kBase + 2;
constexpr std::uint16_t kEppAddress = kBase + 3;
constexpr std::uint16_t kEppData = kBase + 4;

struct Library : ::testing::Test {
    RealPortLink r;
    // The cartridge goes in before the backend exists. The reference lasts until r is destroyed or
    // start() is called again, which replaces the backend.
    Ieee1284Backend& start() {
        r.insert(CartKind::Flash64M);
        r.start();
        return *r.backend;
    }
};

}  // namespace

TEST_F(Library, RegisterValuesReachTheLinesUnchanged) {
    Ieee1284Backend& backend = start();
    // The library inverts strobe, auto-feed and select-in; the link writes register values.
    for (const std::uint8_t control : {0x00, 0x01, 0x02, 0x03, 0x04, 0x06, 0x09}) {
        backend.out(kControl, control);
        // The device is asked as well as the backend: an inversion missed both on writing and on
        // reading would cancel out in the round trip and go unseen.
        EXPECT_EQ(r.device.in(kControl), control);
        EXPECT_EQ(backend.in(kControl), control);
    }
    backend.out(kBase, 0xA5);
    EXPECT_EQ(backend.in(kBase), 0xA5);
    // Busy (bit 7) comes inverted from the library; the register has it as the port shows it.
    for (const std::uint8_t control : {0x02, 0x06}) {
        // The two control values differ only in bit 2, so the status is compared in both states of
        // that line.
        backend.out(kControl, control);
        EXPECT_EQ(backend.in(kStatus), r.device.in(kStatus)) << int(control);
    }
    EXPECT_TRUE(r.library.claimed());
    // Only the registers at offsets 0 to 2 were used, so the count of unanswered EPP transfers
    // must not move.
    EXPECT_EQ(backend.unansweredTransfers(), 0u);
}

TEST_F(Library, UnansweredEppTransfersReadAsNothingAttachedAndNeverBlock) {
    struct Case {
        const char* name;
        SimulatedIeee1284::UnansweredRead read;
        bool unplugged;  // else an SPP-only device that ignores EPP cycles
    };
    for (const Case& c :
         {Case{"ppdev's EAGAIN, unplugged", SimulatedIeee1284::UnansweredRead::Again, true},
          Case{"the manual's time-out, unplugged", SimulatedIeee1284::UnansweredRead::TimedOut,
               true},
          Case{"ppdev's EAGAIN, SPP-only device", SimulatedIeee1284::UnansweredRead::Again,
               false}}) {
        SCOPED_TRACE(c.name);
        RealPortLink fresh;
        fresh.insert(CartKind::Flash64M);
        // This chooses how the library reports a read nobody answers, EAGAIN or a time-out; the
        // backend has to treat both alike.
        fresh.library.setUnansweredRead(c.read);
        fresh.start();
        Ieee1284Backend& backend = *fresh.backend;
        if (c.unplugged)
            fresh.device.unplug();
        else
            fresh.device.setEppCapable(false);

        backend.out(kEppAddress, 3);
        backend.out(kEppData, 0x55);
        EXPECT_EQ(backend.in(kEppData), 0xFF);
        std::uint8_t page[256];
        // The page starts uninitialised, so 256 bytes of 0xFF show that the backend filled the
        // whole block even though nothing arrived.
        backend.inBlock(kEppData, page, sizeof page);
        EXPECT_EQ(std::count(page, page + 256, 0xFF), 256);
        // The four are the address write, the data write, the single read and the block read;
        // counting bytes would give 259.
        EXPECT_EQ(backend.unansweredTransfers(), 4u) << "one per transfer, not per byte";
        // The driver cleared the port's time-out flag as it gave up.
        EXPECT_EQ(fresh.device.in(kStatus)&0x01, 0);
        // Silence from the device is no failure of the port, which stays usable, unlike the ENODEV
        // and EIO cases further down.
        EXPECT_FALSE(backend.portFailure());
    }
}

// The suite's guard against a blocking read coming back: the stand-in refuses to hang.
TEST_F(Library, ABlockingReadThatNobodyAnswersWouldHang) {
    Ieee1284Backend& backend = start();
    backend.in(kEppData);
    ASSERT_TRUE(r.library.claimed()) << "the first access opens and claims the port";
    parport port{};
    char byte = 0;
    // The library is called directly here, past the backend, with flags 0, which asks for a
    // blocking read.
    EXPECT_EQ(r.library.eppReadData(&port, 0, &byte, 1), 1) << "a device that answers is read";
    r.device.unplug();
    EXPECT_THROW(r.library.eppReadData(&port, 0, &byte, 1), SimulatedIeee1284::Blocked);
    // Cleared so that the EAGAIN checked below can only come from the next call.
    errno = 0;
    EXPECT_EQ(r.library.eppReadData(&port, F1284_NONBLOCK, &byte, 1), E1284_SYS);
    EXPECT_EQ(errno, EAGAIN);
}

TEST_F(Library, APortThatFailsIsClosedSaysWhyOnceAndOpensAfreshLater) {
    struct Case {
        int error;
        bool spp;  // the failure met on a status read rather than an EPP transfer
        const char* why;
    };
    for (const Case& c : {Case{ENODEV, false,
                               "the parallel port /dev/parport0 failed: an EPP read was refused "
                               "(No such device)"},
                          Case{EIO, false,
                               "the parallel port /dev/parport0 failed: an EPP read was refused "
                               "(Input/output error)"},
                          Case{ENODEV, true,
                               "the parallel port /dev/parport0 failed: its status lines cannot be "
                               "read (No such device)"}}) {
        RealPortLink fresh;
        fresh.insert(CartKind::Flash64M);
        fresh.start();
        Ieee1284Backend& backend = *fresh.backend;
        // This is the data register at 0x378. The access opens the port, so that vanish() strikes
        // one already in use and not one still to be opened.
        EXPECT_EQ(backend.in(kEppAddress - 3), 0x00);
        fresh.library.vanish(c.error);
        EXPECT_EQ(backend.in(c.spp ? kStatus : kEppData), 0xFF);
        ASSERT_TRUE(backend.portFailure());
        EXPECT_EQ(*backend.portFailure(), c.why);
        EXPECT_FALSE(fresh.library.claimed()) << "closed";
        // The count is taken after the failure; a hundred further reads must give 0xFF without a
        // single library call.
        const std::uint64_t calls = fresh.library.calls();
        for (int i = 0; i < 100; ++i) EXPECT_EQ(backend.in(kEppData), 0xFF);
        EXPECT_EQ(fresh.library.calls(), calls) << "a failed port is left alone";
        EXPECT_TRUE(fresh.log.lines().isEmpty()) << "the link says it";

        fresh.library.reappear();
        // The failure stands until it is acknowledged; after that the next access may open the
        // port again, which is why the port reappears first.
        backend.acknowledgePortFailure();
        EXPECT_FALSE(backend.portFailure());
        backend.out(kEppAddress, 0);
        backend.out(kEppData, 0x5A);
        backend.out(kEppAddress, 0);
        // The value written comes back from the device; a port still closed would give 0xFF.
        EXPECT_EQ(backend.in(kEppData), 0x5A) << "opened afresh, the port works again";
    }
}

TEST_F(Library, APortThatCannotBeOpenedSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(SimulatedIeee1284&)> arrange;
        const char* why;
    };
    const auto raw = [](SimulatedIeee1284& l) {
        l.setListing(SimulatedIeee1284::Listing::RawAccessOnly);
    };
    for (const Case& c : {
             // The same errno can mean different things by the step that failed: ENXIO from the
             // claim is a busy port, ENXIO from the open is a missing driver.
             Case{"no permission on the node",
                  [](SimulatedIeee1284& l) { l.failOpen(E1284_INIT, EACCES); },
                  "cannot open the parallel port /dev/parport0 at $0378: no permission: the user "
                  "must be in the group lp (sudo adduser $USER lp, then log in again)"},
             Case{"another driver holds the port", [](SimulatedIeee1284& l) { l.failClaim(ENXIO); },
                  "cannot open the parallel port /dev/parport0 at $0378: it is busy: another "
                  "driver such as lp holds it"},
             Case{"the node went away",
                  [](SimulatedIeee1284& l) { l.failOpen(E1284_INIT, ENOENT); },
                  "cannot open the parallel port /dev/parport0 at $0378: the device is missing"},
             Case{"no driver behind the node",
                  [](SimulatedIeee1284& l) { l.failOpen(E1284_INIT, ENXIO); },
                  "cannot open the parallel port /dev/parport0 at $0378: no port driver answers "
                  "on it (the module parport_pc is not loaded)"},
             Case{"only raw access, the node not ours",
                  [raw](SimulatedIeee1284& l) {
                      raw(l);
                      // This node error is all that sets this case apart from the next one, and it
                      // turns "there is no /dev/parport device" into "no permission".
                      l.setNodeError(QStringLiteral("/dev/parport0"), EACCES);
                  },
                  "cannot open the parallel port at $0378: no permission to use /dev/parport0: "
                  "the user must be in the group lp (sudo adduser $USER lp, then log in again)"},
             Case{"only raw access, no node at all", raw,
                  "cannot open the parallel port at $0378: there is no /dev/parport device (the "
                  "machine has no parallel port, or the modules parport_pc and ppdev are not "
                  "loaded)"},
         }) {
        SCOPED_TRACE(c.name);
        RealPortLink fresh;
        c.arrange(fresh.library);
        fresh.start();
        QString why;
        // openNow() hands the reason to its caller.
        EXPECT_FALSE(fresh.backend->openNow(kBase, &why));
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(fresh.library.claimed());
        EXPECT_EQ(fresh.backend->in(kStatus), 0xFF) << "reads as nothing attached";

        // Found at the first access instead, it is logged once however often the scan tries.
        RealPortLink probed;
        c.arrange(probed.library);
        probed.start();
        // The first read tries the open and logs the reason; the two after it must add nothing.
        for (int i = 0; i < 3; ++i) probed.backend->in(kStatus);
        QString line = QStringLiteral("WARNING: ") + c.why + QStringLiteral(".");
        // Index 9 is the first letter after the nine characters of "WARNING: ", so "cannot"
        // becomes "Cannot" as in the log.
        line[9] = line[9].toUpper();
        EXPECT_EQ(talvik::test::logMessages(probed.log.lines()), QStringList{line});
    }
}
