#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A stand-in for the program that writes the arguments it was given, one a line.
QString writeStubProgram(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("talvik-stub"));
    talvik::test::writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$STUB_ARGS\"\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

struct Case {
    const char* name;
    QStringList devices;  // files in the device folder; a name ending in "/" is a folder
    QStringList arguments;
    bool virtualCartridge;
};

}  // namespace

// scripts/run hands the window a virtual cartridge exactly when no parallel port opens and the
// user named no port.
TEST(RunScript, VirtualCartridgeOnlyWithoutAParallelPortThatOpens) {
    const QStringList list{QStringLiteral("games.tmr")};
    for (const Case& c : {
             Case{"no parallel port", {}, list, true},
             Case{"a port that does not open", {"parport0/"}, list, true},
             Case{"a port that opens", {"parport0/", "parport1"}, list, false},
             Case{"other devices only", {"ttyS0", "lp0"}, list, true},
             Case{"port named", {}, {"--port", "lpt1", "games.tmr"}, false},
             Case{"port named with =", {}, {"--port=auto"}, false},
             Case{"simulator named", {}, {"--simulate=/carts/a"}, false},
             Case{"bare simulator", {}, {"--simulate"}, false},
             Case{"home given", {}, {"--home", "/h", "games.tmr"}, true},
         }) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString devices = dir.filePath(QStringLiteral("dev"));
        ASSERT_TRUE(QDir().mkpath(devices));
        for (const QString& device : c.devices) {
            if (device.endsWith(QLatin1Char('/')))
                ASSERT_TRUE(QDir(devices).mkpath(device));
            else
                talvik::test::writeFile(QDir(devices).filePath(device), {});
        }
        const QString argsFile = dir.filePath(QStringLiteral("args.txt"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALVIK_BIN"), writeStubProgram(dir));
        env.insert(QStringLiteral("TALVIK_PARPORT_DIR"), devices);
        env.insert(QStringLiteral("STUB_ARGS"), argsFile);
        const QString dataHome = dir.filePath(QStringLiteral("data"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QStringLiteral(TALVIK_RUN_SCRIPT), c.arguments);
        ASSERT_TRUE(run.waitForFinished(10000)) << c.name;
        ASSERT_EQ(run.exitCode(), 0) << c.name << run.readAllStandardError().toStdString();

        QStringList expected = c.arguments;
        // The cartridge lives in the user's data folder, or in the --home folder when one is given.
        if (c.virtualCartridge && c.arguments.contains(QStringLiteral("--home")))
            expected.prepend(QStringLiteral("--simulate-without-port"));
        else if (c.virtualCartridge)
            expected.prepend(QStringLiteral("--simulate-without-port=") + dataHome +
                             QStringLiteral("/TALVIK/virtual-cartridge"));
        QStringList passed = QString::fromUtf8(talvik::test::readFile(argsFile))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(passed, expected) << c.name;
    }
}
