/*
 * Checks how the window's command line turns into a port choice and what that choice opens.
 * takeGuiLinkOptions gets the argument list, a default cartridge folder and an error string; the
 * data-driven tests look at the returned options, at the arguments left over and, on refusal, at
 * the error. One test carries the result on through openGuiLink into a LinkSession, scans the
 * virtual cartridge and reads the files found afterwards in a temporary folder.
 */
#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/LinkSession.h"
#include "ui/link/GuiLinkOptions.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace talvik;
using namespace talvik::ui::link;
using Kind = talvik::link::PortOption::Kind;

// Lets Kind travel through a QVariant, which the test table's addColumn and QFETCH rely on. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(talvik::link::PortOption::Kind)

// --simulate, --port and --trace as the window takes them off its command line.
class GuiLinkOptionsTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takesThePortOptions_data();
    void takesThePortOptions();
    void simulateOpensTheVirtualCartridge();
    void simulateWithoutPortSaysWhy_data();
    void simulateWithoutPortSaysWhy();
};

void GuiLinkOptionsTest::takesThePortOptions_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("named");
    QTest::addColumn<Kind>("kind");
    // Holds different things by kind: a folder for the simulator, hex digits without 0x for an
    // address. It stays empty in rows that name no port, where it is not compared.
    QTest::addColumn<QString>("where");  // the simulator's folder or the address in hex
    QTest::addColumn<QString>("trace");
    QTest::addColumn<QStringList>("left");

    const QStringList list{QStringLiteral("games.tmr")};
    // Success without a named port is a case of its own: ok is true, named is false, and the
    // stored port choice applies.
    QTest::newRow("nothing named: the settings decide")
        << list << true << false << Kind::Auto << QString() << QString() << list;
    QTest::newRow("bare --simulate") << QStringList{"--simulate", "games.tmr"} << true << true
                                     << Kind::Simulator << "/default/cart" << QString() << list;
    // Options may follow the file name, and a value may come after an equals sign or as the next
    // argument. Only games.tmr stays in the list.
    QTest::newRow("--simulate with a folder")
        << QStringList{"games.tmr", "--simulate=/carts/a", "--trace", "/t/port.txt"} << true << true
        << Kind::Simulator << "/carts/a"
        << "/t/port.txt" << list;
    QTest::newRow("--port address") << QStringList{"--port", "0x278"} << true << true
                                    << Kind::Address << "278" << QString() << QStringList{};
    QTest::newRow("--trace alone keeps the settings' port")
        << QStringList{"--trace=/t/x.txt", "games.tmr"} << true << false << Kind::Auto << QString()
        << "/t/x.txt" << list;
    // The two options exclude each other, so the call yields no options. In the failing rows the
    // columns after ok are only fillers, since the test returns before reading them.
    QTest::newRow("both --simulate and --port")
        << QStringList{"--simulate", "--port=lpt1"} << false << false << Kind::Auto << QString()
        << QString() << QStringList{};
    QTest::newRow("unknown port") << QStringList{"--port", "com1"} << false << false << Kind::Auto
                                  << QString() << QString() << QStringList{};
    // --trace is the last argument here, so there is no next one to take as the file name.
    QTest::newRow("--trace without its file")
        << QStringList{"--trace"} << false << false << Kind::Auto << QString() << QString()
        << QStringList{};
}

void GuiLinkOptionsTest::takesThePortOptions() {
    QFETCH(QStringList, args);
    QFETCH(bool, ok);
    QFETCH(bool, named);
    QFETCH(Kind, kind);
    QFETCH(QString, where);
    QFETCH(QString, trace);
    QFETCH(QStringList, left);

    QString error;
    // The list is changed in place: recognised options and their values are taken out of args,
    // which is why args itself is compared with left further down.
    const auto options = takeGuiLinkOptions(args, QStringLiteral("/default/cart"), &error);
    QCOMPARE(options.has_value(), ok);
    if (!ok) {
        // A refusal must come with a message; its wording is not fixed here.
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(args, left);
    QCOMPARE(options->traceFile, trace);
    QCOMPARE(options->namedPort.has_value(), named);
    // The stored choice is used exactly when no port was named. A trace file alone does not count
    // as naming one.
    QCOMPARE(usesStoredPortChoice(*options), !named);
    if (!named) return;
    QCOMPARE(options->namedPort->port.kind, kind);
    // The trace file is expected twice, in the options and again in the named port.
    QCOMPARE(options->namedPort->traceFile, trace);
    if (kind == Kind::Simulator) QCOMPARE(options->namedPort->port.simulatorDir, where);
    // The address is turned back into hex for the comparison: 0x278 from the command line must
    // come out as "278".
    if (kind == Kind::Address)
        QCOMPARE(QString::number(options->namedPort->port.address, 16), where);
}

void GuiLinkOptionsTest::simulateOpensTheVirtualCartridge() {
    // Declared first and so destroyed last: the folder is removed only after the session and the
    // trace file object, both declared later, are gone.
    QTemporaryDir dir;
    const QString traceFile = dir.filePath(QStringLiteral("port.txt"));
    QStringList args{QStringLiteral("--simulate"), QStringLiteral("--trace=") + traceFile};
    QString error;
    // --simulate names no folder here, so the default passed in, cart below the temporary folder,
    // must be the one used. The check for cart/cartridge.txt at the end depends on it.
    const auto options = takeGuiLinkOptions(args, dir.filePath(QStringLiteral("cart")), &error);
    QVERIFY(options);

    ManualTickSource ticks;
    NullEventPump pump;
    Log log(ticks, pump);
    AppState app;
    Settings settings;
    settings.ScanMethod = 5;  // "No X-Changer" stored: the named simulator still wins
    link::LinkSession session(log, app, settings, pump);
    QVERIFY2(openGuiLink(session, *options, &error), qPrintable(error));
    QVERIFY(session.simulated());
    // No controller or timer runs in this test, so the scan is called by hand. After it the link
    // must be enabled and the new virtual cartridge must report 64 MBit.
    session.scan();
    QVERIFY(session.link().enabled());
    QCOMPARE(session.link().flashType(), link::FlashType::Mbit64);
    // finish() has to succeed before the cartridge folder and the trace are examined.
    QVERIFY2(session.finish(&error), qPrintable(error));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("cart/cartridge.txt"))));
    QFile trace(traceFile);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QByteArray accesses = trace.readAll();
    // The probe's reset goes out first: status 0x01, then register 2 = 0x00 in EPP cycles.
    QVERIFY2(accesses.startsWith("W 1 01\nW 2 01\nW 3 02\nW 2 01\nW 4 00\n"),
             accesses.left(200).constData());
}

void GuiLinkOptionsTest::simulateWithoutPortSaysWhy_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("notice");
    // arg() returns a new string and leaves the pattern as it is, so each row can fill in its own
    // folder.
    const QString why = QStringLiteral("Virtual cartridge in %1: no parallel port found.");
    QTest::newRow("bare") << QStringList{"--simulate-without-port", "games.tmr"} << "/default/cart"
                          << why.arg("/default/cart");
    QTest::newRow("with a folder") << QStringList{"games.tmr", "--simulate-without-port=/carts/b"}
                                   << "/carts/b" << why.arg("/carts/b");
    // The later option replaces the folder and also drops the notice: an explicit --simulate needs
    // no reason for the missing port.
    QTest::newRow("a later --simulate wins")
        << QStringList{"--simulate-without-port", "--simulate=/carts/c", "games.tmr"} << "/carts/c"
        << QString();
}

void GuiLinkOptionsTest::simulateWithoutPortSaysWhy() {
    QFETCH(QStringList, args);
    QFETCH(QString, dir);
    QFETCH(QString, notice);
    QString error;
    const auto options = takeGuiLinkOptions(args, QStringLiteral("/default/cart"), &error);
    QVERIFY2(options, qPrintable(error));
    // Each row must leave just the file name, whether it stood before or after the options.
    QCOMPARE(args, QStringList{QStringLiteral("games.tmr")});
    QVERIFY(options->namedPort);
    QCOMPARE(options->namedPort->port.kind, Kind::Simulator);
    QCOMPARE(options->namedPort->port.simulatorDir, dir);
    QCOMPARE(options->startNotice, notice);
    QVERIFY(!usesStoredPortChoice(*options));

    // A list of its own, since args has already been emptied of its options.
    // --simulate-without-port is refused together with --port, as --simulate is. This part does
    // not use the row's data and simply runs again with each row.
    QStringList withPort{QStringLiteral("--simulate-without-port"), QStringLiteral("--port=lpt1")};
    QVERIFY(!takeGuiLinkOptions(withPort, QStringLiteral("/default/cart"), &error));
}

QTEST_MAIN(GuiLinkOptionsTest)
#include "GuiLinkOptionsTest.moc"
