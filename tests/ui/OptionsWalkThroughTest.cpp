/*
 * Takes the options dialog through two runs of the real shell session that share one throwaway
 * home folder. A table pairs an edit made through the dialog's widgets with a check of its effect.
 * The first run makes the edits in table order, presses OK and closes the window; the second
 * starts from what was stored and runs the checks in the same order. The checks share that second
 * session, so library rows added by one are still there for the next. Failures are gathered as
 * texts and reported together at the end.
 */
#include "app/Settings.h"
#include "library/Columns.h"
#include "library/LibraryRows.h"
#include "library/LibraryState.h"
#include "library/RowInfo.h"
#include "link/XChangerLink.h"
#include "multirom/ListFileCommands.h"
#include "options/DesktopListFileType.h"
#include "options/ListFileType.h"
#include "options/RecordedArguments.h"
#include "patching/IpsBuilder.h"
#include "support/TestSupport.h"
#include "tests/support/FileDialogAnswerer.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/ui/ThrowawayHome.h"
#include "ui/LibraryWiring.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/OptionsWiring.h"
#include "ui/ShellSession.h"
#include "ui/link/LinkController.h"
#include "ui/options/OptionsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <functional>

using talvik::library::Column;
using talvik::ui::ShellSession;

namespace {

// Sizes in the test ROMs are multiples of this: four units make an image of 131072 bytes, and the
// mark at two units falls at 65536.
constexpr int kUnit = 32768;

// Four units of which the last two are fill, so stripping halves it.
QByteArray halfFillGame(const char* title) {
    talvik::test::RomSpec spec;
    spec.title = title;
    spec.sizeBytes = 4 * kUnit;
    QByteArray rom = talvik::test::makeRom(spec);
    talvik::test::markEndAt(rom, 2 * kUnit);
    // Comes last, because the checksums have to match the bytes as they finally stand.
    talvik::test::fixChecksums(rom);
    return rom;
}

// Finds a child of the dialog by object name and type, and both have to match. findChild gives
// null when either does not, and qFatal then ends the whole test program with the name, so callers
// use the result without a check of their own.
template <typename T>
T* inDialog(ShellSession& session, const char* name) {
    T* widget = session.options().dialog().findChild<T*>(QLatin1String(name));
    if (!widget) qFatal("no %s in the options dialog", name);
    return widget;
}

// Goes through key events, so the field handles each character as it would a user's typing,
// including signals such as textEdited that setText does not send. Selecting the whole text first
// lets a single Delete empty the field.
void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

void openOptions(ShellSession& session) {
    QTest::mouseClick(session.window().rightColumn().options, Qt::LeftButton);
    QVERIFY(session.options().dialog().isVisible());
}

// Adds the row straight from the file's header and length, without a search of the folders.
// Callers take the new row to be the last one: its number is rows.count(), as rows count from 1,
// while the grid's model counts from 0 and needs rows.count() - 1.
void addToLibrary(ShellSession& session, const QString& path) {
    const talvik::library::RomFileCheck check = talvik::library::CheckRomFile(path);
    QVERIFY(check.isRom);
    talvik::library::AddLibraryRow(session.library().rows,
                                   talvik::library::makeRowInfo(check.header, path, check.length),
                                   QLatin1Char('.'));
}

// One option: how the user changes it in the dialog, and how the next run shows it in effect
// (an empty text when it does).
struct OptionCase {
    // Put before the failure text in the final report.
    const char* name;
    // Runs in the first session while the dialog is open and before OK is pressed.
    std::function<void(ShellSession&)> change;
    // Runs in the second session, after the dialog has been opened and closed once there.
    std::function<QString(ShellSession&)> inEffect;
};

// Turns a condition into the form the report wants: an empty text is a pass and any other text is
// listed as a failure, so the text given must not be empty.
QString expect(bool ok, const QString& what) {
    return ok ? QString() : what;
}

}  // namespace

// Every option changed in the dialog, the program closed and started again: each is in effect.
class OptionsWalkThroughTest final : public QObject {
    Q_OBJECT

    talvik::ui::test::ThrowawayHome m_home;

    QString path(const QString& relative) const { return m_home.filePath(relative); }

    // The table is built once and serves both runs, so the lambdas outlive the locals below and
    // capture them by value. Those that need path() during a run capture this instead.
    std::vector<OptionCase> cases() {
        // The space in this folder's name, like the one in "run me.gb", would show up a path that
        // gets split when the quotes option is off.
        const QString emulator = path(QStringLiteral("emu dir/emulator"));
        const QString record = path(QStringLiteral("record"));
        const QString tempDir = path(QStringLiteral("temp files"));
        // Worked out from this home and this executable, so it names the same desktop entry that a
        // session started here registers.
        const talvik::options::DesktopListFileType fileType(
            talvik::options::listFileTypePlaces(m_home.paths(),
                                                QCoreApplication::applicationFilePath())
                .dataHome);
        return {
            {"User port",
             [](ShellSession& s) { type(inDialog<QLineEdit>(s, "userPortEdit"), "$2f8"); },
             [](ShellSession& s) {
                 // The edit only types into the field and does not click the radio button, so
                 // method 4 has to follow from using the field. The text "$2f8" is hexadecimal,
                 // which makes the port base 0x2F8, or 760.
                 return expect(s.startup().settings().ScanMethod == 4 &&
                                   s.xChanger().io().base() == 0x2F8 &&
                                   inDialog<QRadioButton>(s, "userRadio")->isChecked(),
                               "the X-Changer is not looked for at $2f8");
             }},
            {"Scan Interval",
             [](ShellSession& s) { type(inDialog<QLineEdit>(s, "intervalEdit"), "2500"); },
             [](ShellSession& s) {
                 // Without a leading $ the text is decimal, so "2500" has to reach the new run's
                 // timer as 2500 ms.
                 return expect(s.linkController().scanTimer().interval() == 2500,
                               "the scan timer runs every " +
                                   QString::number(s.linkController().scanTimer().interval()));
             }},
            {"Use advanced menu, C 64 colours",
             [](ShellSession& s) {
                 // click() toggles, so the edits in this table count on the box being ticked in a
                 // fresh home and turn the option off. The box for 8.3 names is the exception: it
                 // starts unticked.
                 inDialog<QCheckBox>(s, "advancedMenuCheck")->click();
                 inDialog<QPushButton>(s, "c64Button")->click();
             },
             [](ShellSession& s) {
                 // Goes through MenuSettingsOf, so the conversion from the settings to the menu's
                 // values is tested along with the stored values.
                 const auto menu = talvik::multirom::MenuSettingsOf(s.startup().settings());
                 return expect(!menu.advancedMenu && menu.foreColour == "#222231" &&
                                   menu.backColour == "#000031",
                               "the image would get another menu");
             }},
            {"Ask before flashing over a cart, saves follow their games",
             [](ShellSession& s) {
                 inDialog<QCheckBox>(s, "askBeforeFlashCheck")->click();
                 inDialog<QCheckBox>(s, "keepSavesCheck")->click();
             },
             [](ShellSession& s) {
                 // Both the loaded settings and the boxes in the dialog are compared; no flash is
                 // run here.
                 const talvik::Settings& settings = s.startup().settings();
                 return expect(!settings.AskBeforeFlash && !settings.KeepSaves &&
                                   !inDialog<QCheckBox>(s, "askBeforeFlashCheck")->isChecked() &&
                                   !inDialog<QCheckBox>(s, "keepSavesCheck")->isChecked(),
                               "a flash would still ask, or move the saves");
             }},
            {"Highlight ROMs in list",
             [](ShellSession& s) { inDialog<QCheckBox>(s, "highLightCheck")->click(); },
             [this](ShellSession& s) {
                 addToLibrary(s, path(QStringLiteral("roms/highlight.gb")));
                 // The ROM has to be on the list first, since a listed ROM is what the highlight
                 // is for.
                 s.multiRomTab().list().AddFromLibrary(s.library().rows.count(), true);
                 return expect(!talvik::library::isHighlighted(
                                   s.library(), s.library().rows.count(), s.state().ready,
                                   s.startup().settings().HighLight),
                               "a listed ROM is highlighted");
             }},
            {"Autostrip ROMs when idle",
             [](ShellSession& s) { inDialog<QCheckBox>(s, "autostripCheck")->click(); },
             [](ShellSession& s) {
                 // Asks the stripper itself, which shows that the start passed the setting on and
                 // did not merely load it.
                 return expect(!s.libraryWiring().autostrip().isEnabled(),
                               "stripping when idle is on");
             }},
            {"Strip on default",
             [](ShellSession& s) { inDialog<QCheckBox>(s, "stripOnAddCheck")->click(); },
             [this](ShellSession& s) {
                 addToLibrary(s, path(QStringLiteral("roms/unstripped.gb")));
                 const int row = s.library().rows.count();
                 s.multiRomTab().list().LibraryDoubleClick(row, Column::Title, false);
                 const auto& entries = s.multiRomTab().entries();
                 // The count is tested first so that an entry is read only if there is one.
                 // Entries count from 1, so count() is the last. Left whole, the ROM has 4 * 32768
                 // = 131072 bytes; stripped of its fill it would have 65536.
                 return expect(
                     entries.count() > 0 &&
                         entries.listEntry(entries.count()).sizeBytes == QString::number(4 * kUnit),
                     "a double-clicked ROM was stripped");
             }},
            {"Allow horizontal scrollbars",
             [](ShellSession& s) { inDialog<QCheckBox>(s, "horzBarsCheck")->click(); },
             [](ShellSession& s) {
                 return expect(s.window().upperTabs().libraryGrid->horizontalScrollBarPolicy() ==
                                   Qt::ScrollBarAlwaysOff,
                               "the library grid still scrolls sideways");
             }},
            {"Register TMR-files",
             [fileType](ShellSession& s) {
                 inDialog<QCheckBox>(s, "registerTmrCheck")->click();
                 // What the first run registered is left alone; remove it to see the next one.
                 fileType.remove();
             },
             [fileType](ShellSession&) {
                 // The entry was deleted in the first run, so it can be there now only if
                 // something wrote it again.
                 return expect(!QFile::exists(fileType.desktopEntryPath()),
                               "the list-file type was registered again");
             }},
            {"Create backups",
             [](ShellSession& s) { inDialog<QCheckBox>(s, "backupCheck")->click(); },
             [this](ShellSession& s) {
                 const QString rom = path(QStringLiteral("roms/patch me.gb"));
                 addToLibrary(s, rom);
                 const QString ips = path(QStringLiteral("one.ips"));
                 // One record that puts the byte X at offset 0x3000, or 12288, inside the first
                 // unit and so ahead of the fill.
                 talvik::test::writeFile(ips, talvik::patching::test::ipsHeader() +
                                                  talvik::patching::test::ipsRecord(0x3000, "X") +
                                                  talvik::patching::test::ipsEnd());
                 QTableView* grid = s.window().upperTabs().libraryGrid;
                 grid->setCurrentIndex(grid->model()->index(s.library().rows.count() - 1, 0));
                 // Both answerers have to exist before the action is triggered, because the
                 // dialogs come up while trigger() is still running.
                 talvik::test::FileDialogAnswerer answer(ips);
                 talvik::test::MessageBoxAnswerer confirm(QMessageBox::Ok);
                 s.window().menus().library->findChild<QAction*>("ApplyIpsPatchAction")->trigger();
                 // A dialog that did not come up is reported first, as it explains more than an
                 // unchanged byte would.
                 if (!answer.answered()) return answer.failure();
                 if (!confirm.answered()) return confirm.failure();
                 // isEmpty() is also true for a folder that does not exist, so it makes no
                 // difference whether "backup" was ever created. value(0) gives an empty text when
                 // no message was recorded, which fails the comparison instead of reading past the
                 // end.
                 return expect(talvik::test::readFile(rom)[0x3000] == 'X' &&
                                   QDir(path(QStringLiteral("backup"))).isEmpty() &&
                                   confirm.texts.value(0).endsWith(
                                       "No copy of it is kept, as \"Create backups\" is off."),
                               "the patch was not applied, or a backup was made");
             }},
            {"Dir for temporary files",
             [tempDir](ShellSession& s) { type(inDialog<QLineEdit>(s, "tempDirEdit"), tempDir); },
             [tempDir](ShellSession& s) {
                 openOptions(s);
                 const bool shown = inDialog<QLineEdit>(s, "tempDirEdit")->text() == tempDir;
                 // Closes the dialog again, so the emulator check that follows finds the window
                 // unlocked.
                 inDialog<QPushButton>(s, "okButton")->click();
                 return expect(s.startup().settings().TempDir == tempDir && shown,
                               "the temporary folder was not kept");
             }},
            // 8.3 names can be switched on only where there are any (Windows).
            {"Emulator, quotes off, 8.3 names on where they exist",
             [emulator](ShellSession& s) {
                 type(inDialog<QLineEdit>(s, "emulatorEdit"), emulator);
                 inDialog<QCheckBox>(s, "emuQuotesCheck")->click();
                 inDialog<QCheckBox>(s, "emuDosNameCheck")->click();
             },
             [this, emulator, record](ShellSession& s) {
                 const talvik::Settings& settings = s.startup().settings();
#ifdef Q_OS_WIN
                 const bool dosNames = true;
#else
                 const bool dosNames = false;
#endif
                 // Compared before anything is started, so that a lost setting is not reported as
                 // an emulator that failed to run.
                 if (settings.emulator != emulator || settings.EmuQuotes ||
                     settings.EmuDosName != dosNames)
                     return QStringLiteral("the emulator options were not kept");
                 // Puts a program that writes down its arguments at the path typed in the first
                 // run. Its folder was made in initTestCase.
                 if (!talvik::options::test::installArgumentRecorder(emulator, record))
                     return QStringLiteral("no stand-in emulator");
                 const QString rom = path(QStringLiteral("roms/run me.gb"));
                 addToLibrary(s, rom);
                 QTableView* grid = s.window().upperTabs().libraryGrid;
                 grid->setCurrentIndex(grid->model()->index(s.library().rows.count() - 1, 0));
                 s.window().menus().library->findChild<QAction*>("RunInEmulatorAction")->trigger();
                 // The emulator is a process of its own, so its record has to be waited for.
                 // Exactly one argument must arrive: a path split at the space in "run me.gb"
                 // would give two.
                 const auto args = talvik::options::test::waitForRecordedArguments(record);
                 // No short names here: the path arrives whole either way.
                 return expect(args && *args == QStringList{rom},
                               "the emulator was not started with the ROM");
             }},
        };
    }

private Q_SLOTS:
    // Runs once, before the test. The four checks that work on a ROM get a file each, so the patch
    // written by one does not alter what another one lists or runs.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        QVERIFY(QDir().mkpath(path(QStringLiteral("roms"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("emu dir"))));
        for (const char* name : {"highlight", "unstripped", "patch me", "run me"})
            talvik::test::writeFile(path(QStringLiteral("roms/%1.gb").arg(QLatin1String(name))),
                                    halfFillGame(name));
    }

    void everyOptionChangedInTheDialogIsInEffectAfterARestart() {
        const std::vector<OptionCase> table = cases();
        {
            // The inner block destroys this session before the next one is made, as the end of a
            // program would. The second run can then know only what was left in the home folder.
            ShellSession session = m_home.session();
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            // start() returns before the session is ready; the macro keeps the event loop turning
            // until it is, or fails after its timeout.
            QTRY_VERIFY(session.state().ready);
            openOptions(session);
            for (const OptionCase& option : table) option.change(session);
            inDialog<QPushButton>(session, "okButton")->click();
            QVERIFY(!session.options().dialog().isVisible());
            session.window().close();
        }
        ShellSession session = m_home.session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        // The dialog's first opening in a run shows the stored values.
        openOptions(session);
        // The dialog has to be closed again, because the Options button is disabled while it is
        // open and the check of the temporary folder clicks that button. The opening has also run
        // the stored port action on the link, whose result the user port check reads.
        inDialog<QPushButton>(session, "okButton")->click();
        QStringList failures;
        // Goes on after a failure, so that one run names each option that was lost.
        for (const OptionCase& option : table)
            if (const QString failure = option.inEffect(session); !failure.isEmpty())
                failures << QLatin1String(option.name) + QStringLiteral(": ") + failure;
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(OptionsWalkThroughTest)
#include "OptionsWalkThroughTest.moc"
