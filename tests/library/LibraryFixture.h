/*
 * Gives the library tests a temporary folder tree, a real log and palette database, and service
 * objects that count calls or record values instead of touching a screen. A test writes ROMs below
 * m_dir, hands services to the code under test, then reads the rows, the log text and the
 * counters.
 */
#pragma once

#include "app/BusyIndicator.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "library/LibraryScan.h"
#include "palette/PaletteDatabase.h"
#include "support/RomTableText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <vector>

namespace talvik::library::test {

class RecordingBusy final : public BusyIndicator {
public:
    void enterBusy() override { ++entered; }
    void leaveBusy() override { ++left; }
    void showProgress(double fraction) override { progress.push_back(fraction); }
    int entered = 0, left = 0;
    std::vector<double> progress;
};

class CountingPump final : public EventPump {
public:
    void pumpEvents() override { ++pumps; }
    int pumps = 0;
};

// A temporary program folder with ROM folders below it, a library and the services a scan uses.
class LibraryFixture : public ::testing::Test {
protected:
    QString romDir(const QString& name) {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    QString writeRom(const QString& dir, const QString& name, talvik::test::RomSpec spec) {
        const QString path = dir + "/" + name;
        talvik::test::writeFile(path, talvik::test::makeRom(spec));
        return path;
    }
    // The log's messages without their time stamps; empty lines stay empty.
    QStringList messages() const {
        QStringList out;
        // An empty line has no ": ", so indexOf gives -1 and mid(1) of it is still empty. In other
        // lines the first ": " ends the stamp, and later colons stay in the message.
        for (const QString& line : log.lines()) out.append(line.mid(line.indexOf(": ") + 2));
        return out;
    }
    QStringList titles() const { return talvik::test::titlesOf(library.rows); }

    QTemporaryDir m_dir;
    ManualTickSource ticks;
    CountingPump pump;
    Log log{ticks, pump};
    palette::PaletteDatabase palettes;
    RecordingBusy busy;
    LibraryState library;
    // Members are built in declaration order, and this one refers to log, pump, palettes and busy,
    // so it has to stay below them.
    LibraryServices services{log, pump, palettes, &busy, nullptr, QLatin1Char('.')};
};

}  // namespace talvik::library::test
