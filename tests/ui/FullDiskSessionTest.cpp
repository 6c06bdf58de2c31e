#include "app/ProgramPaths.h"
#include "app/ReplacedFileRelease.h"
#include "app/SingleInstance.h"
#include "app/TickSource.h"
#include "patching/PatchStore.h"
#include "support/FullDisk.h"
#include "support/TestSupport.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/ui/ThrowawayHome.h"
#include "ui/MainWindow.h"
#include "ui/ShellSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using Repeat = talvik::test::DialogAnswerer::Repeat;

namespace {

QMap<QString, QByteArray> filesIn(const QString& dir) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name != QLatin1String("filler"))
            files.insert(name, talvik::test::readFile(dir + QLatin1Char('/') + name));
    return files;
}

}  // namespace

// The end of a run on a disk that has run full: the settings, the library cache and the patch
// store each used to end as an empty file without a word. Now each is told in a box, and what was
// on the disk stays as it was.
class FullDiskSessionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFileTheEndOfARunWritesIsToldOfAndKept() {
        talvik::test::SmallTmpfs disk(1024);
        if (!disk.mounted()) QSKIP("cannot mount a tmpfs here");
        QTemporaryDir roms;
        talvik::test::writeFile(roms.filePath(QStringLiteral("game.gb")),
                                talvik::test::makeRom({}));
        const talvik::ProgramPaths paths =
            talvik::ProgramPaths::resolve(disk.path(), QCoreApplication::applicationDirPath());
        {
            QFile settings(paths.settingsFile());
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write(talvik::ui::test::oneSearchDirSection(roms.path()));
        }
        talvik::SingleInstance guard(
            talvik::SingleInstance::keyFor(QStringLiteral("TALVIK"), disk.path()));
        talvik::SteadyTickSource ticks;
        // The start makes the program folder, here the small disk, the working folder.
        const QString workingFolder = QDir::currentPath();
        const auto restore = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
        {
            talvik::ui::ShellSession session(paths, {}, guard, ticks);
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            QCOMPARE(session.library().rows.count(), 1);
            session.patches().createPatch(QStringLiteral("0A1B2C"), QStringLiteral("Game Genie"));
            const QMap<QString, QByteArray> before = filesIn(disk.path());
            QVERIFY(before.contains(QStringLiteral("TALVIK.ini")));

            disk.fill();
            talvik::test::MessageBoxAnswerer boxes(QMessageBox::Ok, Repeat::Every);
            session.window().close();
            session.end();
            QTRY_COMPARE(boxes.texts.size(), 3);
            const QString told = boxes.texts.join(QLatin1Char('\n'));
            for (const char* what :
                 {"the settings could not be saved", "the library cache could not be saved",
                  "the patches could not be saved"})
                QVERIFY2(told.contains(QLatin1String(what)), qPrintable(told));
            QCOMPARE(filesIn(disk.path()), before);
        }
        talvik::finishReplacedFileReleases();
    }
};

QTEST_MAIN(FullDiskSessionTest)
#include "FullDiskSessionTest.moc"
