/*
 * Drives the background stripping of library rows one step at a time, then the runner that calls
 * such steps when the event loop is idle. The stripping tests share a three-row library and check
 * the row data, the outcome and the cursor, which counts the rows already passed. The runner test
 * uses a real event loop and records the order in which events and steps happen.
 */
#include "LibraryFixture.h"
#include "library/Autostrip.h"
#include "library/IdleRunner.h"
#include "library/LibraryRows.h"

#include <QCoreApplication>
#include <QTimer>

using namespace talvik::library;
using namespace talvik::library::test;
using namespace talvik::test;

namespace {

class AutostripTest : public LibraryFixture {
protected:
    // Row 1 has four banks that strip to one, row 2 names a file that doesn't exist, and row 3 is
    // padded like row 1 but already settled.
    void SetUp() override {
        const QString dir = romDir("roms");
        RomSpec padded;
        padded.sizeBytes = 4 * 32768;
        padded.fill = '\xFF';
        addRow(writeRom(dir, "padded.gb", padded), 4 * 32768, false);
        addRow(dir + "/missing.gb", 65536, false);
        padded.seed = 7;
        addRow(writeRom(dir, "settled.gb", padded), 4 * 32768, true);
    }
    void addRow(const QString& path, int size, bool settled) {
        TRowInfo info;
        info.File = path;
        info.Size = size;
        info.SizeSettled = settled;
        AddLibraryRow(library.rows, info, QLatin1Char('.'));
    }
    AutostripOutcome step() { return AutostripStep(library, conditions, QLatin1Char('.')); }
    // In order: ready, enabled. Both are true, so by default nothing holds a step back.
    AutostripConditions conditions{true, true};
};

}  // namespace

TEST_F(AutostripTest, OneRowPerTurnSettledRowsLeftAlone) {
    // Four banks shrink to one: 32768 bytes are 262144 bits, or 0.25 MBit. Row 2 is still
    // unsettled afterwards, which shows that a turn handles one row.
    EXPECT_EQ(step(), AutostripOutcome::Stepped);
    EXPECT_EQ(library.rows.listEntry(1).sizeBytes, "32768");
    EXPECT_EQ(library.rows.listEntry(1).sizeSettled, "1");
    EXPECT_EQ(library.rows.cell(1, Column::MBit), "0.25");
    EXPECT_EQ(library.rows.listEntry(2).sizeSettled, "");

    // A missing file strips to nothing and counts as settled.
    EXPECT_EQ(step(), AutostripOutcome::Stepped);
    EXPECT_EQ(library.rows.listEntry(2).sizeBytes, "0");
    EXPECT_EQ(library.rows.cell(2, Column::MBit), "0");
    EXPECT_EQ(library.rows.listEntry(2).sizeSettled, "1");

    // Passing a settled row counts as a step. Its file would strip to 32768 too, so the unchanged
    // 131072 shows that it was not stripped again.
    EXPECT_EQ(step(), AutostripOutcome::Stepped);
    EXPECT_EQ(library.rows.listEntry(3).sizeBytes, "131072");
    EXPECT_EQ(library.rows.cell(3, Column::MBit), "1");

    // With the cursor at the last of three rows there is nothing left, and a further call doesn't
    // move it.
    EXPECT_EQ(step(), AutostripOutcome::StoodAside);
    EXPECT_EQ(library.autostripCursor, 3);
}

TEST_F(AutostripTest, StandsAsideUnlessEverythingAllows) {
    // Each case has a single obstacle: not ready, not enabled, or a scan running.
    const struct {
        bool ready, enabled, scanning;
    } blocked[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& b : blocked) {
        conditions = {b.ready, b.enabled};
        library.scanRunning = b.scanning;
        EXPECT_EQ(step(), AutostripOutcome::StoodAside);
        // The cursor must not move while blocked, or the row would be passed over later.
        EXPECT_EQ(library.autostripCursor, 0);
    }
}

TEST_F(AutostripTest, SortingStartsAgainFromTheTop) {
    // Two steps bring the cursor to 2. Sorting moves rows to other places, so a cursor kept at 2
    // could pass over unsettled ones.
    step();
    step();
    sortLibraryByClick(library, positionOf(library.rowOrder, Column::File));
    EXPECT_EQ(library.autostripCursor, 0);
}

TEST(IdleRunner, StepsOnlyWhileTheLoopIsIdle) {
    // QCoreApplication keeps a reference to argc and uses argv, so both must outlive it.
    int argc = 1;
    char name[] = "idle";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    std::vector<int> order;
    int steps = 0;
    // The return value tells the runner whether more work is waiting: true for steps 1 to 4, false
    // from step 5 on.
    IdleRunner runner([&] {
        order.push_back(++steps);
        return steps < 5;
    });
    // Events already queued are handled before any idle step.
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(
            &app, [&] { order.push_back(-1); }, Qt::QueuedConnection);
    runner.setEnabled(true);
    // After a step with nothing more to do, the next one waits for some other event.
    QTimer::singleShot(20, &app, [&] { order.push_back(-2); });
    QTimer::singleShot(60, &app, &QCoreApplication::quit);
    app.exec();

    // Checked first because the comparison below reads ten elements. Later entries are left out,
    // as further events may bring further steps.
    ASSERT_GE(order.size(), 10u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 10),
              (std::vector<int>{-1, -1, -1, 1, 2, 3, 4, 5, -2, 6}));

    // The timer at 5 ms wakes the loop as the one at 20 ms did before; with the runner disabled,
    // no step may follow.
    runner.setEnabled(false);
    const int before = steps;
    QTimer::singleShot(5, &app, [] {});
    QTimer::singleShot(20, &app, &QCoreApplication::quit);
    app.exec();
    EXPECT_EQ(steps, before);
}
