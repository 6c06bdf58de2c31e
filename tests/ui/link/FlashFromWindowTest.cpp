/*
 * Runs flash jobs through the real window and controller against a simulated device, then checks
 * the simulated flash contents, the log, the dialogs and the progress widgets. A test shows the
 * window, inserts a cartridge and calls scanTick so that the window knows of it before a job
 * starts. Jobs begin with synthetic drag events, a menu or button trigger, or flashRomFile, which
 * blocks until the job ends and returns its outcome. Since events are served while a job runs,
 * tests hook the gauge's valueChanged signal to act or take snapshots in the middle of one.
 */
#include "LinkFixture.h"

#include "link/CartPanel.h"
#include "support/TestSupport.h"
#include "ui/AbortKeyFilter.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <bit>
#include <vector>

using namespace talvik;
using namespace talvik::ui::link;
using namespace talvik::ui::link::test;

namespace {

// A made-up format: it means something only through the callback that a test passes to
// setLibraryDragFile.
const QString kLibraryMime = QStringLiteral("application/x-test-library-row");

// Drags `mime` over `target` and drops it there, as the mouse would; true when it was accepted.
bool dropOn(QWidget* target, QMimeData& mime) {
    const QPointF centre(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // Qt sends no drop to a widget that refused the drag on entry, so the helper stops here too.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    // Tells only that the drop was taken. The job may still be to come or be refused later, so
    // callers wait for its log line or dialog.
    return drop.isAccepted();
}

// A ROM whose every byte past the header varies, so no trailing fill shortens the job.
QByteArray romOf(int bytes, quint8 seed) {
    talvik::test::RomSpec spec;
    spec.sizeBytes = bytes;
    // The header's size code n stands for 32 KB shifted left by n: 65536 / 32768 = 2 gives 1, and
    // 524288 / 32768 = 16 gives 4. The size has to be 32 KB times a power of two; 98304 would give
    // 3 and so the wrong code 0.
    spec.romSize = quint8(std::countr_zero(unsigned(bytes / 32768)));
    spec.seed = seed;
    QByteArray rom = talvik::test::makeRom(spec);
    // The bytes follow from the seed alone, so the same size and seed give the same ROM on each
    // run.
    std::uint32_t state = seed;
    // The cartridge header ends at 0x14F, so filling from 0x150 leaves it as makeRom wrote it.
    for (int i = 0x150; i < rom.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after a few steps.
        // The unsigned state simply wraps at 32 bits.
        rom[i] = char(state >> 16);
    }
    // Has to come after the fill, since the global checksum covers the bytes just changed.
    talvik::test::fixChecksums(rom);
    return rom;
}

}  // namespace

// Flash jobs started from the window: drops, the "Flash MultiROM" triggers, refusals, Ctrl+C and
// the progress shown while the banks go out.
class FlashFromWindowTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls a slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void droppedRomIsFlashedAndReadsBackEqual_data();
    void droppedRomIsFlashedAndReadsBackEqual();
    void foreignDragIsNotTaken();
    void lockedPanelTakesNoDrop();
    void flashMultiRomFlashesTheListImageFromMemory();
    void secondJobWhileOneRunsIsRefusedAsBusy();
    void refusedJobShowsItsDialog_data();
    void refusedJobShowsItsDialog();
    void ctrlCStopsBetweenBanks();
    void anotherCartridgeClearsTheJobAndABrokenOffFlashLeavesAWarning();
    void hungToggleBitKeepsTheWindowServedAndEndsInAWriteError();
    void progressShowsInTitleGaugeAndRate();
};

// The two rows differ in the kind of data dragged and in the widget it is dropped on; the ROM and
// the expected result are the same.
void FlashFromWindowTest::droppedRomIsFlashedAndReadsBackEqual_data() {
    QTest::addColumn<bool>("fromLibrary");
    QTest::newRow("file from the desktop on the group") << false;
    QTest::newRow("library row on the picture") << true;
}

void FlashFromWindowTest::droppedRomIsFlashedAndReadsBackEqual() {
    QFETCH(bool, fromLibrary);
    // The directory and the path are declared before the window, so they outlive it and the
    // callback that refers to the path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.gb"));
    const QByteArray rom = romOf(65536, 7);
    talvik::test::writeFile(path, rom);

    LinkWindow w;
    w.window.show();
    w.insert(link::sim::CartKind::Flash4M);
    // The scan is what makes the window notice the cartridge; the check below makes sure that the
    // type was recognised before anything is dropped.
    w.link.scanTick();
    QCOMPARE(w.link.flashType(), link::FlashType::Mbit4);

    QMimeData mime;
    QWidget* target = w.column.doctorGb;
    if (fromLibrary) {
        mime.setData(kLibraryMime, QByteArray("row 3"));
        // Gives the path for the library format and an empty string for others, which marks the
        // drag as not from the library.
        w.controller->setLibraryDragFile(
            [&](const QMimeData& m) { return m.hasFormat(kLibraryMime) ? path : QString(); });
        target = w.column.cartPictures;
    } else {
        // Two files are dropped, and the second was never created. The log names "game.gb", so the
        // first one is flashed and the other causes no error.
        mime.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(dir.filePath("other.gb"))});
    }
    QVERIFY(dropOn(target, mime));
    // The job runs after the drop event has returned, so the test keeps serving events until the
    // success line appears.
    QTRY_VERIFY(w.messagesLogged().contains(QStringLiteral("MultiROM flashed OK")));

    // Reads the simulated flash itself, so the result does not rest on the job's own report. The
    // 65536 bytes are 4 banks of 16384, as the log line says.
    QCOMPARE(w.flash(0, rom.size()), rom);
    QVERIFY(w.messagesLogged().contains(
        QStringLiteral("Flashing \"game.gb\" : 65536 bytes (4 banks)")));
    QCOMPARE(w.column.progressLabel->text(), QStringLiteral("MultiROM flashed OK"));
    QVERIFY(w.column.progressLabel->isVisible());
    QVERIFY(w.messages.shown.isEmpty());
}

void FlashFromWindowTest::foreignDragIsNotTaken() {
    LinkWindow w;
    w.window.show();
    w.insert(link::sim::CartKind::Flash4M);
    w.link.scanTick();
    // The callback would give a path for the row, so a refusal on the group can only come from the
    // place of the drop.
    w.controller->setLibraryDragFile([](const QMimeData& m) {
        return m.hasFormat(kLibraryMime) ? QStringLiteral("/tmp/x.gb") : QString();
    });

    // A library row is taken only on the pictures; plain text nowhere.
    QMimeData row;
    row.setData(kLibraryMime, QByteArray("row 1"));
    QVERIFY(!dropOn(w.column.doctorGb, row));
    QMimeData text;
    // The text looks like a path on purpose: a drag without file URLs must not be read as one.
    text.setText(QStringLiteral("/tmp/x.gb"));
    QVERIFY(!dropOn(w.column.cartPictures, text));
    QVERIFY(!dropOn(w.column.doctorGb, text));
    // A job wrongly accepted would start only once events run, so they get a moment before the log
    // is searched.
    QTest::qWait(20);
    QVERIFY(!w.messagesLogged().join('\n').contains(QStringLiteral("Flashing")));
}

void FlashFromWindowTest::lockedPanelTakesNoDrop() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.gb"));
    talvik::test::writeFile(path, romOf(32768, 2));
    LinkWindow w;
    w.window.show();
    w.insert(link::sim::CartKind::Flash4M);
    w.link.scanTick();
    // Gives a path for whatever is dragged, so the refusals below cannot come from data that was
    // not recognised.
    w.controller->setLibraryDragFile([&](const QMimeData&) { return path; });

    // Until the deferred start is through, and while the window is locked, drops are refused;
    // the group itself stays enabled.
    w.controller->drops().setAccepting(false);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QVERIFY(!dropOn(w.column.doctorGb, mime));
    QVERIFY(!dropOn(w.column.cartPictures, mime));
    // Shows that the drops were refused by the accepting flag, not by a disabled group.
    QVERIFY(w.column.doctorGb->isEnabled());
    w.controller->drops().setAccepting(true);
    // The same data on the same widget now goes through, which proves that the flag alone made the
    // difference.
    QVERIFY(dropOn(w.column.cartPictures, mime));
    QTRY_VERIFY(w.messagesLogged().contains(QStringLiteral("MultiROM flashed OK")));
}

// The temporary folder of the settings may hold anything under the image's old fixed name, a link
// another user put there among it: the image goes from memory, and the folder is never touched.
void FlashFromWindowTest::flashMultiRomFlashesTheListImageFromMemory() {
    QTemporaryDir dir;
    const QByteArray image = romOf(131072, 4);
    const QString victim = dir.filePath(QStringLiteral("victim.dat"));
    talvik::test::writeFile(victim, "someone else's file");
    const QString temp = dir.filePath(QStringLiteral("temp"));
    QVERIFY(QDir().mkpath(temp));
    // A job that wrote its image to this name would follow the link and overwrite the victim file,
    // which the later checks would show.
    QVERIFY(QFile::link(victim, temp + QStringLiteral("/talvik.gbc")));
    LinkWindow w;
    w.settings.TempDir = temp;
    w.window.show();
    w.insert(link::sim::CartKind::Flash16M);
    w.link.scanTick();
    // The callback describes the list when a job is asked for, while the image is made only if
    // buildImage is called. That lets a job be refused before the costly part.
    w.controller->setMultiRomSource([&] {
        link::MultiRomJobInput input;
        input.listEmpty = false;
        input.romFits = true;
        input.sramBanksUsed = 2;
        // Fills the caller's buffer and returns true for success. It refers to the local image,
        // which lives until the test ends.
        input.buildImage = [&](QByteArray& built) {
            built = image;
            return true;
        };
        return input;
    });
    QAction menuItem(QStringLiteral("Flash MultiROM"));
    // The trigger may be an action, as here, or a tool button, as in the tests that click one.
    w.controller->addFlashMultiRomTrigger(&menuItem);
    menuItem.trigger();

    // Checked without waiting: unlike a drop, the trigger runs the job to its end before it
    // returns.
    QCOMPARE(w.flash(0, image.size()), image);
    QCOMPARE(talvik::test::readFile(victim), QByteArray("someone else's file"));
    // QDir::System widens the listing to special files and dangling links, so leftovers of those
    // kinds would show as well. The planted link must be the one entry.
    QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("talvik.gbc")});
    QVERIFY(w.messagesLogged().contains(QStringLiteral("MultiROM flashed OK")));
    QVERIFY(w.messages.shown.isEmpty());
}

void FlashFromWindowTest::secondJobWhileOneRunsIsRefusedAsBusy() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("first.gb"));
    const QByteArray rom = romOf(131072, 6);
    talvik::test::writeFile(path, rom);
    LinkWindow w;
    w.window.show();
    w.insert(link::sim::CartKind::Flash4M);
    w.link.scanTick();
    // Set only by buildImage, so it tells whether the second job got as far as making its image.
    bool built = false;
    w.controller->setMultiRomSource([&] {
        link::MultiRomJobInput input;
        input.listEmpty = false;
        input.romFits = true;
        input.buildImage = [&](QByteArray& image) {
            built = true;
            image = romOf(32768, 1);
            return true;
        };
        return input;
    });
    QToolButton flashButton;
    w.controller->addFlashMultiRomTrigger(&flashButton);

    // The user clicks "Flash MultiROM" while the banks of a dropped ROM go out: no second image
    // is built.
    QObject::connect(w.column.gauge, &QProgressBar::valueChanged, &w.window, [&](int value) {
        // The signal comes from inside the running job. The zero timer puts the click off until
        // the job next serves events, as a real click would arrive. Of the 8 banks there are still
        // some left to write at that point.
        if (value == 3) QTimer::singleShot(0, &flashButton, &QToolButton::click);
    });
    QCOMPARE(w.controller->flashRomFile(path), link::FlashOutcome::Flashed);

    // One dialog in all: the second job was refused, and the first went on without a word.
    QCOMPARE(w.messages.shown, QStringList{QStringLiteral("ERROR: X-Changer busy.")});
    QVERIFY(w.messagesLogged().contains(QStringLiteral("FLASH ERROR: X-Changer busy.")));
    QVERIFY(!built);
    // The first ROM is whole on the cartridge, so the refused click did not disturb the job under
    // way.
    QCOMPARE(w.flash(0, rom.size()), rom);
}

void FlashFromWindowTest::refusedJobShowsItsDialog_data() {
    QTest::addColumn<int>("cart");  // link::sim::CartKind
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<QByteArray>("file");  // empty: flash MultiROM with an empty list instead
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<qint64>("sparseTo");  // the file made this long with nothing, unless 0

    const QByteArray rom = romOf(32768, 3);
    QTest::newRow("no X-Changer") << int(link::sim::CartKind::Flash4M) << false << rom
                                  << QStringList{"ERROR: X-Changet not enabled."} << qint64(0);
    QTest::newRow("no flash card") << int(link::sim::CartKind::None) << true << rom
                                   << QStringList{"ERROR: No Flashcart inserted."} << qint64(0);
    QTest::newRow("not a ROM") << int(link::sim::CartKind::Flash4M) << true
                               << QByteArray(40000, 'x')
                               << QStringList{"ERROR: This is not a valid GB-File."} << qint64(0);
    // The ROM has 1048576 bytes, which is 8 MBit, twice what the cartridge holds. Its header and
    // checksums are valid, so size is the one ground for refusal.
    QTest::newRow("too big for 4 MBit")
        << int(link::sim::CartKind::Flash4M) << true << romOf(1 << 20, 5)
        << QStringList{"ERROR: ROM doesn't fit."} << qint64(0);
    // Refused from its length alone, rather than read whole first.
    QTest::newRow("2 GB, larger than any cartridge")
        << int(link::sim::CartKind::Flash64M) << true << rom
        << QStringList{"ERROR: Cannot read the file."} << (qint64{2} << 30);
    QTest::newRow("empty MultiROM list")
        << int(link::sim::CartKind::Flash16M) << true << QByteArray()
        << QStringList{"ERROR: No ROMs selected."} << qint64(0);
}

void FlashFromWindowTest::refusedJobShowsItsDialog() {
    QFETCH(int, cart);
    QFETCH(bool, plugged);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, dialogs);
    QFETCH(qint64, sparseTo);

    QTemporaryDir dir;
    LinkWindow w;
    w.window.show();
    w.insert(static_cast<link::sim::CartKind>(cart));
    // Done before the scan, so the window finds the device gone when it looks.
    if (!plugged) w.device.unplug();
    w.link.scanTick();
    // Kept to show that a refused job changes nothing in the first 32 KB.
    const QByteArray before = w.flash(0, 32768);

    if (file.isEmpty()) {
        QToolButton flashButton;
        // No MultiROM source is set here, and the trigger must still end in the dialog for an
        // empty list.
        w.controller->addFlashMultiRomTrigger(&flashButton);
        flashButton.click();
    } else {
        const QString path = dir.filePath(QStringLiteral("drop.gb"));
        talvik::test::writeFile(path, file);
        // The file keeps its valid 32 KB ROM at the start and is only made longer, so its length
        // must be what gets it refused. The row's qint64{2} << 30 is 2147483648, one more than a
        // 32-bit int can hold.
        if (sparseTo > 0) QVERIFY(QFile(path).resize(sparseTo));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        // The drop itself is accepted even for a job that will be refused: the checks come later
        // and answer with a dialog.
        QVERIFY(dropOn(w.column.doctorGb, mime));
    }
    QTRY_COMPARE(w.messages.shown, dialogs);
    QCOMPARE(w.flash(0, 32768), before);
    QVERIFY(!w.link.flashRunning());
    // A refusal must not leave a progress title behind.
    QCOMPARE(w.window.windowTitle(), QStringLiteral("TALVIK - test bench"));
}

void FlashFromWindowTest::ctrlCStopsBetweenBanks() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.gb"));
    const QByteArray rom = romOf(524288, 9);
    talvik::test::writeFile(path, rom);

    LinkWindow w;
    // Turns the key press into the shared abort flag. It is declared after the window, so it is
    // destroyed first, and Qt then drops it from the application's filters.
    ui::AbortKeyFilter keys(w.app.abortRequested);
    qApp->installEventFilter(&keys);
    w.window.show();
    w.insert(link::sim::CartKind::Flash4M);
    w.link.scanTick();

    // The key goes in while bank 3 (gauge position 4) is being written.
    QObject::connect(w.column.gauge, &QProgressBar::valueChanged, &w.window, [&](int value) {
        // Posting queues the key until the job next serves events, and the event queue takes
        // ownership of the event object.
        if (value == 4)
            QCoreApplication::postEvent(
                &w.window, new QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier));
    });
    QCOMPARE(w.controller->flashRomFile(path), link::FlashOutcome::Aborted);

    constexpr int kBank = 16384;
    // The bank under way when the key arrives is still finished: banks 0 to 3, 65536 of the 524288
    // bytes, are complete. The next bank is still erased, all 0xFF, so the job stops on a bank
    // boundary.
    QCOMPARE(w.flash(0, 4 * kBank), rom.left(4 * kBank));
    QCOMPARE(w.flash(4 * kBank, kBank), QByteArray(kBank, '\xFF'));
    QVERIFY(w.messagesLogged().contains(QStringLiteral("Flash-process aborted by user.")));
    QCOMPARE(w.column.progressLabel->text(), QStringLiteral("Abort by user"));
    // The flag is cleared by the time the job ends; left set, it would stop the next one too.
    QVERIFY(!w.app.abortRequested);
}

// The gauge and the status label tell of the cartridge they were about; after an aborted or
// failed flash the panel warns that the cartridge is incomplete until a flash goes through.
void FlashFromWindowTest::anotherCartridgeClearsTheJobAndABrokenOffFlashLeavesAWarning() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.gb"));
    talvik::test::writeFile(path, romOf(131072, 5));
    LinkWindow w;
    w.window.show();
    w.insert(link::sim::CartKind::Flash4M);
    w.link.scanTick();
    // Kept as a pointer, as the same label is checked after each of the three flashes.
    QLabel* incomplete = w.controller->painter().incompleteLabel();
    QCOMPARE(w.controller->flashRomFile(path), link::FlashOutcome::Flashed);
    QVERIFY(w.column.progressLabel->isVisible());
    QCOMPARE(w.column.gauge->value(), w.column.gauge->maximum());
    QVERIFY(!incomplete->isVisible());

    // The test owns the cartridge while it is out and moves it back in later, so its contents
    // survive the change.
    auto pulled = w.device.takeCartridge();
    // Scanning with the slot empty is what makes the removal visible; a cartridge taken and put
    // back between two scans could go unnoticed.
    w.link.scanTick();
    QVERIFY(!w.column.progressLabel->isVisible());
    QCOMPARE(w.column.gauge->value(), w.column.gauge->minimum());
    QVERIFY(!w.column.gauge->isTextVisible());
    w.device.insertCartridge(std::move(pulled));
    w.link.scanTick();

    // Stopped after its second bank.
    QObject::connect(w.column.gauge, &QProgressBar::valueChanged, &w.window, [&](int value) {
        // Sets the flag directly, with no key filter involved. The ROM has 8 banks, so the
        // cartridge is left incomplete.
        if (value == 2) w.app.abortRequested = true;
    });
    QCOMPARE(w.controller->flashRomFile(path), link::FlashOutcome::Aborted);
    QVERIFY(incomplete->isVisible());
    QCOMPARE(incomplete->text(), QStringLiteral("Cart incomplete: flash it again"));
    // The warning outlives a pulled cartridge: the one put back may be the same.
    pulled = w.device.takeCartridge();
    w.link.scanTick();
    w.device.insertCartridge(std::move(pulled));
    w.link.scanTick();
    // The status label goes with the pulled cartridge, while the warning stays: the two have
    // different lifetimes.
    QVERIFY(!w.column.progressLabel->isVisible());
    QVERIFY(incomplete->isVisible());

    // Without this the lambda would raise the abort flag again at the second bank and the last
    // flash could not succeed. A null slot cuts all connections from this signal to the window.
    QObject::disconnect(w.column.gauge, &QProgressBar::valueChanged, &w.window, nullptr);
    QCOMPARE(w.controller->flashRomFile(path), link::FlashOutcome::Flashed);
    QVERIFY(!incomplete->isVisible());
}

void FlashFromWindowTest::hungToggleBitKeepsTheWindowServedAndEndsInAWriteError() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("game.gb"));
    talvik::test::writeFile(path, romOf(65536, 4));
    LinkWindow w;
    w.window.show();
    w.insert(link::sim::CartKind::Flash4M);
    w.link.scanTick();
    // Switched on after the scan, so the cartridge is recognised normally and only the writing
    // hangs.
    w.device.cartridge().faults().toggleNeverSettles = true;

    // A timer of the window notes the device's clock each time the job lets events run.
    std::vector<std::uint64_t> servedAtUs;
    QTimer watcher;
    // A zero interval fires on each pass of the event loop, so the timestamps show when the job
    // let events run.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, &w.window, [&] {
        if (w.link.flashRunning()) servedAtUs.push_back(w.device.nowUs());
    });
    watcher.start();
    // All times come from the simulated device's clock, so the limits below do not depend on the
    // speed of the machine.
    const std::uint64_t startUs = w.device.nowUs();
    QCOMPARE(w.controller->flashRomFile(path), link::FlashOutcome::WriteError);
    watcher.stop();

    // The first page waits for the toggle bit until its time is up, and is not tried again.
    const std::uint64_t tookUs = w.device.nowUs() - startUs;
    // Together the two limits allow for one full wait but not for two, so a second try of the page
    // would fail the test.
    QVERIFY(tookUs > link::kToggleWaitMs * 1000u);
    QVERIFY(tookUs < 2u * link::kToggleWaitMs * 1000u);
    // Guards the gap check below: with no samples or a single one, the loop would not run, the
    // longest gap would stay 0 and the check would pass without proving anything.
    QVERIFY(servedAtUs.size() > 100);
    // Looks at neighbouring timestamps for the longest stretch without events, which must stay
    // under 20000 us, or 20 ms.
    std::uint64_t longestGapUs = 0;
    for (std::size_t i = 1; i < servedAtUs.size(); ++i)
        longestGapUs = std::max(longestGapUs, servedAtUs[i] - servedAtUs[i - 1]);
    QVERIFY2(longestGapUs < 20000, qPrintable(QString::number(longestGapUs)));
    // The message counts banks from 1, so bank 1 is the one that starts at address 0.
    QVERIFY(w.messagesLogged().contains(
        QStringLiteral("EEPROM write Error at bank 1: verify mismatch at 0x000000")));
    QCOMPARE(w.column.progressLabel->text(), QStringLiteral("Write Error"));
    QVERIFY(!w.link.flashRunning());
}

void FlashFromWindowTest::progressShowsInTitleGaugeAndRate() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("four.gb"));
    talvik::test::writeFile(path, romOf(65536, 11));

    LinkWindow w;
    w.window.show();
    w.insert(link::sim::CartKind::Flash64M);
    w.link.scanTick();
    // Starts the periodic scan, so the test can see it pause for the job and resume afterwards.
    w.controller->startScanning();

    // What the window shows at one change of the gauge. It has to be copied during the job,
    // because flashRomFile returns only after the display has been reset.
    struct Seen {
        QString title, caption, tip, rate, units;
        bool timerRunning;
    };
    QList<Seen> seen;
    // A hidden label counts as empty, so text left over in it is not taken for something on show.
    auto shown = [](const QLabel* label) { return label->isVisible() ? label->text() : QString(); };
    // The snapshot is taken while the signal is being sent, so the title must already be up to
    // date when the gauge changes.
    QObject::connect(w.column.gauge, &QProgressBar::valueChanged, &w.window, [&] {
        seen << Seen{w.window.windowTitle(),
                     w.column.gauge->text(),
                     w.column.gauge->toolTip(),
                     shown(w.controller->painter().rateLabel()),
                     shown(w.controller->painter().unitsLabel()),
                     w.controller->scanTimer().isActive()};
    });
    QCOMPARE(w.controller->flashRomFile(path), link::FlashOutcome::Flashed);

    QStringList titles;
    for (const Seen& s : seen) titles << s.title;
    QVERIFY2(titles.contains(QStringLiteral("Flashing ... 0 % - TALVIK")),
             qPrintable(titles.join('|')));
    // With 4 banks, three of them done make 75 %.
    QVERIFY2(titles.contains(QStringLiteral("Flashing ... 75 % - TALVIK")),
             qPrintable(titles.join('|')));
    for (const Seen& s : seen) {
        // The periodic scan must stay paused at each step of the job.
        QVERIFY(!s.timerRunning);
        // The gauge may also change when the title is not a progress title; the hint and caption
        // rules hold only while it is.
        if (s.title.startsWith(QLatin1String("Flashing"))) {
            QVERIFY(s.tip.startsWith(QLatin1String(link::kGaugeHint)));
            // Cuts the percentage out of the title: "Flashing ... 75 % - TALVIK" gives "75 % -
            // TALVIK", then its first two words, "75 %".
            QCOMPARE(s.caption, s.title.section(QStringLiteral("... "), 1).section(' ', 0, 1));
        }
    }
    // After the first bank there is a rate to show, in the label and in the gauge's hint.
    const Seen& late = seen.at(seen.size() - 2);
    QVERIFY2(late.rate.contains(QLatin1String("KB/s")) && late.rate.endsWith(QLatin1String("left")),
             qPrintable(late.rate));
    QVERIFY(late.tip.endsWith(late.rate));
    // The blank card's one block was read, found different and is being written.
    QCOMPARE(seen.first().units, QStringLiteral("0 compared, 0 skipped, 0 written"));
    // These figures count erase blocks, not banks: all 4 banks lie in one block, so the count
    // stays at 1.
    QCOMPARE(late.units, QStringLiteral("1 compared, 0 skipped, 1 written"));

    // Once the job is over, the title, hint and labels are reset and scanning resumes, but the
    // gauge keeps its 100 %.
    QCOMPARE(w.window.windowTitle(), QStringLiteral("TALVIK - test bench"));
    QCOMPARE(w.column.gauge->text(), QStringLiteral("100 %"));
    QVERIFY(w.column.gauge->toolTip().isEmpty());
    QVERIFY(!w.controller->painter().rateLabel()->isVisible());
    QVERIFY(!w.controller->painter().unitsLabel()->isVisible());
    QVERIFY(w.controller->scanTimer().isActive());
}

// Supplies the QApplication that the widgets and the key filter need.
QTEST_MAIN(FlashFromWindowTest)
#include "FlashFromWindowTest.moc"
