#include "app/SingleInstance.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList listing(const QString& dir) {
    QStringList entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) entries << it.next();
    entries.sort();
    return entries;
}

}  // namespace

// Starts the built program twice over one home: the second must end without touching it.
class SecondInstanceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondStartEndsAndLeavesTheSettingsAlone() {
        const QString program = QStringLiteral(TALVIK_BIN_DIR "/talvik");
        QVERIFY2(QFile::exists(program), qPrintable(program));
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString settings = home.path() + QStringLiteral("/TALVIK.ini");
        {
            QFile file(settings);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[TALVIK]\r\n\"SplitHeight\"=dword:000000c8\r\n");
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("TALVIK_HOME"));
        const QStringList args{QStringLiteral("--home"), home.path()};

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(program, args);
        QVERIFY(first.waitForStarted());
        // The first one is up once it answers on its socket.
        talvik::SingleInstance probe(
            talvik::SingleInstance::keyFor(QStringLiteral("TALVIK"), home.path()));
        bool listening = false;
        QElapsedTimer timer;
        timer.start();
        while (!listening && timer.elapsed() < 15000) {
            QLocalSocket socket;
            socket.connectToServer(probe.serverName());
            listening = socket.waitForConnected(200);
            if (!listening) QTest::qWait(100);
        }
        QVERIFY(listening);
        // The socket listens before the first one's start has made its folders and files; on a
        // busy machine that takes a while. Its home is taken once it has stayed the same for a
        // moment.
        QStringList filesBefore = listing(home.path());
        timer.restart();
        for (QElapsedTimer still; timer.elapsed() < 15000;) {
            if (!still.isValid()) still.start();
            QTest::qWait(100);
            const QStringList now = listing(home.path());
            if (now != filesBefore) {
                filesBefore = now;
                still.invalidate();
            } else if (still.elapsed() >= 700) {
                break;
            }
        }
        const QByteArray before = contentsOf(settings);

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, args);
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(contentsOf(settings), before);
        QCOMPARE(listing(home.path()), filesBefore);
        QCOMPARE(first.state(), QProcess::Running);

        // A run that dies without cleaning up must not lock out the next one.
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(!probe.checkSingleInstance(false));
    }
};

QTEST_MAIN(SecondInstanceTest)
#include "SecondInstanceTest.moc"
