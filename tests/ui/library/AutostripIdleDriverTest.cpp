// Idle-time stripping driven by the event loop: rows get their stripped size only while start-up
// is done and the option is on, and the sizes show with the locale's decimal separator.
#include "library/LibraryState.h"
#include "library/RowLists.h"
#include "support/TestSupport.h"
#include "ui/library/AutostripIdleDriver.h"

#include <QEventLoop>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace talvik;
using namespace talvik::library;

class AutostripIdleDriverTest final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // 128 KB on disk, of which only the first bank is not fill.
    void addPaddedRom(LibraryState& state, const QString& name) {
        test::RomSpec spec;
        spec.sizeBytes = 4 * 32768;
        spec.fill = '\xFF';
        const QString path = m_dir.filePath(name);
        test::writeFile(path, test::makeRom(spec));
        RowCells cells;
        cells[columnIndex(Column::File)] = path;
        cells[columnIndex(Column::MBit)] = QStringLiteral("1");
        RowListEntry entry;
        entry.sizeBytes = QString::number(spec.sizeBytes);
        QVERIFY(state.rows.appendRow(cells, entry));
    }

    // A real event loop: only one that waits for events has idle turns.
    static bool runLoopUntil(const std::function<bool()>& done, int timeoutMs) {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done()) loop.quit();
        });
        check.start(20);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    }

    static bool allSettled(const LibraryState& state) {
        for (int row = 1; row <= state.rows.count(); ++row)
            if (state.rows.listEntry(row).sizeSettled != QLatin1String("1")) return false;
        return true;
    }

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void stripsEveryRowOnceTheConditionsHold() {
        LibraryState state;
        addPaddedRom(state, "a.gb");
        addPaddedRom(state, "b.gb");
        AutostripConditions conditions;  // start-up not finished yet
        ui::library::AutostripIdleDriver driver(state, [&conditions] { return conditions; });
        driver.setEnabled(true);

        runLoopUntil([] { return false; }, 100);
        QCOMPARE(state.rows.listEntry(1).sizeSettled, QString());

        conditions = {true, true};
        // Something happening wakes the idle handler that had nothing to do.
        QCoreApplication::postEvent(&driver, new QEvent(QEvent::User));
        QVERIFY(runLoopUntil([&] { return allSettled(state); }, 2000));
        for (int row = 1; row <= 2; ++row) {
            QCOMPARE(state.rows.listEntry(row).sizeBytes, QStringLiteral("32768"));
            QCOMPARE(state.rows.cell(row, Column::MBit), QStringLiteral("0,25"));
        }
    }

    void switchedOffDriverLeavesRowsAlone() {
        LibraryState state;
        addPaddedRom(state, "c.gb");
        ui::library::AutostripIdleDriver driver(state, [] {
            return AutostripConditions{true, true};
        });
        driver.setEnabled(true);
        driver.setEnabled(false);
        QCoreApplication::postEvent(&driver, new QEvent(QEvent::User));
        runLoopUntil([] { return false; }, 100);
        QCOMPARE(state.rows.listEntry(1).sizeSettled, QString());
        QCOMPARE(state.rows.cell(1, Column::MBit), QStringLiteral("1"));
    }
};

QTEST_MAIN(AutostripIdleDriverTest)
#include "AutostripIdleDriverTest.moc"
