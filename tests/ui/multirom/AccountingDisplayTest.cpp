// What both accounting places show for the cartridge cases: label texts and colours, the LED
// counters and the strip's gauge with its gradient.
#include "TabComposer.h"

#include <QtTest>

using namespace talvik;
using namespace talvik::ui::multirom;
using talvik::ui::multirom::test::TabComposer;

namespace {

const QColor kRedText(255, 0, 0);

QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// The application's palette for this label, so the expected colour follows the platform's theme
// and is not a fixed value.
QColor normalText(const QLabel* label) {
    return QApplication::palette(label).color(QPalette::WindowText);
}

}  // namespace

class AccountingDisplayTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // These captions stand before any list refresh and are worded differently from the refreshed
    // ones, which read for example "RAM: 0 kbit SRAM used."
    void theLabelsStartWithTheirInitialCaptions() {
        TabComposer c;
        for (const QLabel* label : {c.tabRom, c.stripRom})
            QCOMPARE(label->text(), QStringLiteral("ROM: 0MBit used. 64MBit free."));
        for (const QLabel* label : {c.tabRam, c.stripRam})
            QCOMPARE(label->text(), QStringLiteral("RAM: 0 kbit used"));
    }

    void romSpaceIsShownForEachCartridge_data() {
        QTest::addColumn<int>("cartMbit");  // 0: no cartridge detected
        // gameUnits counts in steps of 0.25 MBit, and one further unit is always in use: an empty
        // list already shows 0.25 Mbit.
        QTest::addColumn<QList<int>>("gameUnits");
        QTest::addColumn<QString>("romText");
        QTest::addColumn<bool>("red");
        QTest::addColumn<int>("gauge");
        QTest::addColumn<QColor>("from");
        QTest::addColumn<QColor>("to");
        QTest::addColumn<bool>("fits");
        const QColor olive(128, 128, 0), green(0, 128, 0), yellow(255, 255, 0),
            orange(255, 128, 64), red(255, 0, 0), maroon(128, 0, 0);
        // 64 - 0.25 = 63.75 MBit are free. The used share is below half a percent, so the gauge
        // stands at 0.
        QTest::newRow("empty, 64 MBit")
            << 64 << QList<int>{} << "ROM: 0.25 Mbit used.63.75 MBit free." << false << 0 << olive
            << green << true;
        // Without a cartridge the text gives no free space and RomFits() is false, but the label
        // is not red: red is kept for a real excess.
        QTest::newRow("empty, no cartridge")
            << 0 << QList<int>{} << "ROM: 0.25 Mbit used." << false << 0 << olive << green << false;
        // 8 + 4 + 3 + 1 = 16 units = 4 MBit. Exactly full still fits and keeps the normal text
        // colour; only the gradient changes.
        QTest::newRow("4 MBit exactly full")
            << 4 << QList<int>{8, 4, 3} << "ROM: 4 Mbit used.0 MBit free." << false << 100 << yellow
            << orange << true;
        // 17 units = 4.25 MBit on a 4 MBit card. The gauge stops at 100, so the excess shows in
        // the text and colours instead.
        QTest::newRow("4 MBit one unit over")
            << 4 << QList<int>{8, 4, 3, 1} << "ROM: 4.25 Mbit used. 0.25 MBit too much." << true
            << 100 << red << maroon << false;
        // 8 + 7 + 1 = 16 units = 4 of 16 MBit, hence 25.
        QTest::newRow("16 MBit a quarter")
            << 16 << QList<int>{8, 7} << "ROM: 4 Mbit used.12 MBit free." << false << 25 << olive
            << green << true;
    }
    void romSpaceIsShownForEachCartridge() {
        QFETCH(int, cartMbit);
        QFETCH(QList<int>, gameUnits);
        QFETCH(QString, romText);
        QFETCH(bool, red);
        QFETCH(int, gauge);
        QFETCH(QColor, from);
        QFETCH(QColor, to);
        QFETCH(bool, fits);
        TabComposer c;
        for (int i = 0; i < gameUnits.size(); ++i)
            c.addLibraryGame(QStringLiteral("GAME%1").arg(i), gameUnits[i]);
        c.list.setDetectedCartSize(chips::flashTypeFromMbit(cartMbit));
        c.fillList(static_cast<int>(gameUnits.size()));
        c.list.RefreshSpaceDisplay();

        for (const QLabel* label : {c.tabRom, c.stripRom}) {
            QCOMPARE(label->text(), romText);
            QCOMPARE(textColour(label), red ? kRedText : normalText(label));
        }
        // The games are added without an SRAM code, so the RAM side stays at 0 in each row.
        for (const QLabel* label : {c.tabRam, c.stripRam})
            QCOMPARE(label->text(), QStringLiteral("RAM: 0 kbit SRAM used."));
        QCOMPARE(c.gauge->value(), gauge);
        QCOMPARE(c.gauge->fromColour(), from);
        QCOMPARE(c.gauge->toColour(), to);
        QCOMPARE(c.list.RomFits(), fits);
        // The counters show the number of games; the unit that is in use with an empty list does
        // not count as one.
        QCOMPARE(c.tabCounter->intValue(), static_cast<int>(gameUnits.size()));
        QCOMPARE(c.stripCounter->intValue(), static_cast<int>(gameUnits.size()));
    }

    void tooMuchSramTurnsBothRamLabelsRedAndBack() {
        TabComposer c;
        // 0x02: 8 KB of SRAM, one bank each.
        for (int i = 0; i < 17; ++i) c.addLibraryGame(QStringLiteral("SAVE%1").arg(i), 1, 0x02);
        c.list.setDetectedCartSize(chips::FlashType::Mbit64);
        // 17 x 64 kbit = 1088 kbit, which is 64 more than the 1024 kbit available. A 64 MBit card
        // leaves ample ROM space, so only the RAM labels may turn red.
        c.fillList(17);
        for (const QLabel* label : {c.tabRam, c.stripRam}) {
            QCOMPARE(label->text(), QStringLiteral("RAM: 1088 kbit SRAM used. 64 kbit too much"));
            QCOMPARE(textColour(label), kRedText);
        }
        // The ROM side is unaffected by the SRAM.
        QCOMPARE(textColour(c.tabRom), normalText(c.tabRom));

        // Removing one game must take off 64 kbit, so row 17 has to be a game, the last of the 17.
        c.list.setSelectedRow(17);
        c.list.RemoveSelectedEntry();
        for (const QLabel* label : {c.tabRam, c.stripRam}) {
            // 16 x 64 = 1024 kbit is exactly full, which is not yet too much, so the normal colour
            // must come back.
            QCOMPARE(label->text(), QStringLiteral("RAM: 1024 kbit SRAM used."));
            QCOMPARE(textColour(label), normalText(label));
        }
    }

    void aRemovedCartridgeReturnsTheLabelsToNormal() {
        TabComposer c;
        // 16 units plus the one always in use make 4.25 MBit, one unit over the 4 MBit card set
        // next.
        c.addLibraryGame(QStringLiteral("BIG"), 16);
        c.list.setDetectedCartSize(chips::FlashType::Mbit4);
        c.fillList(1);
        QCOMPARE(textColour(c.stripRom), kRedText);
        c.list.setDetectedCartSize(chips::FlashType::None);
        c.list.RefreshSpaceDisplay();
        // The used space stays, but the "too much" part goes away with the cartridge it was
        // measured against.
        QCOMPARE(c.stripRom->text(), QStringLiteral("ROM: 4.25 Mbit used."));
        QCOMPARE(textColour(c.stripRom), normalText(c.stripRom));
        // Still measured against the last cartridge seen.
        QCOMPARE(c.gauge->value(), 100);
        // Text and gauge differ on purpose here: the label is back to normal while the gradient
        // still starts at the red of an overfull card.
        QCOMPARE(c.gauge->fromColour(), QColor(255, 0, 0));
    }
};

QTEST_MAIN(AccountingDisplayTest)
#include "AccountingDisplayTest.moc"
