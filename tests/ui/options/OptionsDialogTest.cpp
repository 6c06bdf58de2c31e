/*
 * Drives a real options dialog through its named controls and checks what reaches the settings,
 * the app state, the link and the owner's hooks. A test makes a Harness, opens the dialog with
 * showOptions(), then clicks or edits and compares the recorded results. Some controls act the
 * moment they are touched, such as a port choice or the highlight box, while others are taken over
 * when OK closes the dialog. The opening leaves traces of its own, a "lock" and on the first time
 * a port action, so tests that count later events clear the logs after it.
 */
#include "app/AppState.h"
#include "app/FileDialogPort.h"
#include "app/IniSettingsStore.h"
#include "app/MessageBoxPort.h"
#include "app/ProgramPaths.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "options/DesktopListFileType.h"
#include "options/ListFileType.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/UnattachedLink.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <memory>

using namespace talvik;

namespace {

// Records each message text and replies from a queue in order, so a test can both script an answer
// and check what was asked.
class ScriptedMessages final : public MessageBoxPort {
public:
    MessageResult show(const QString&, const QString& text, MessageIcon, MessageButtons) override {
        texts << text;
        // front() on an empty deque is undefined, so this guard comes first. It also lets a test
        // that merely expects a warning leave the queue empty.
        if (answers.empty()) return MessageResult::Ok;
        const MessageResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QStringList texts;
    std::deque<MessageResult> answers;
};

// Keeps the last request so that tests can check what the dialog asked for. An unset answer means
// the user cancelled; openFiles() and saveFile() cancel whatever the test has set.
class ScriptedFiles final : public FileDialogPort {
public:
    std::optional<QString> openFile(const FileDialogRequest& request) override {
        lastRequest = request;
        return fileAnswer;
    }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<QString> chooseFolder(const QString& caption, const QString& startDir) override {
        lastCaption = caption;
        lastStartDir = startDir;
        return folderAnswer;
    }
    FileDialogRequest lastRequest;
    QString lastCaption, lastStartDir;
    std::optional<QString> fileAnswer, folderAnswer;
};

// One dialog with recording fakes around it; `events` keeps the hook calls in order.
struct Harness {
    Settings settings;
    AppState state;
    test::UnattachedLink port;
    ScriptedMessages messages;
    ScriptedFiles files;
    QStringList events;
    // Declared last so that it is destroyed first: the dialog works on the settings, state, link
    // and fakes above, which must outlive it.
    std::unique_ptr<ui::options::OptionsDialog> dialog;

    // The settings are copied, so the `initial` of a test keeps its values and can serve for
    // comparison after the dialog has changed the harness's own.
    explicit Harness(const Settings& initial = Settings{}) : settings(initial) {
        // Starts as allowed so that a test can see the opening turn polling off and the closing
        // turn it on again.
        state.pollingAllowed = true;
        ui::options::OptionsDialogHooks hooks;
        // The hooks capture `this`, so a Harness has to stay where it was built; moving it would
        // leave them writing to the old object.
        hooks.lockControls = [this] { events << QStringLiteral("lock"); };
        hooks.unlockControls = [this] { events << QStringLiteral("unlock"); };
        hooks.repaintLibraryGrid = [this] { events << QStringLiteral("repaint"); };
        hooks.setAutostripEnabled = [this](bool on) {
            // arg() prints a bool as a number, so the log reads "autostrip 0" or "autostrip 1".
            events << QStringLiteral("autostrip %1").arg(on);
        };
        hooks.setHorizontalScrollBars = [this](bool on) {
            events << QStringLiteral("scrollbars %1").arg(on);
        };
        hooks.setScanInterval = [this](std::uint16_t ms) {
            events << QStringLiteral("interval %1").arg(ms);
        };
        hooks.clearRegistry = [this] { events << QStringLiteral("clear"); };
        hooks.quitApplication = [this] { events << QStringLiteral("quit"); };
        dialog = std::make_unique<ui::options::OptionsDialog>(
            ui::options::OptionsDialogServices{settings, state, port.link, messages, files, hooks});
    }

    // Looks a control up by object name and type. A missing one ends the whole run with its name,
    // which is easier to trace than a null pointer used later.
    template <typename T>
    T* child(const char* name) const {
        T* widget = dialog->findChild<T*>(QLatin1String(name));
        if (!widget) qFatal("no control %s", name);
        return widget;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    // click() runs the connected handlers before it returns, so the tests can compare right after
    // it without waiting.
    void clickOk() const { child<QPushButton>("okButton")->click(); }
};

}  // namespace

// Qt Test runs each private slot as a test, and once per row where a slot of the same name ending
// in _data exists, so the two names must stay in step. Nothing is shared between tests.
class OptionsDialogTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstOpeningActsLikeAClickOnTheStoredMethod();
    void openingWithTheUserPortUsesTheStoredAddress();
    void openingWithAnUnknownMethodChecksNone();
    void typingTheUserPortChecksUserAndMovesTheAddress_data();
    void typingTheUserPortChecksUserAndMovesTheAddress();
    void intervalCheckOnOk_data();
    void intervalCheckOnOk();
    void leavingTheIntervalFieldChecksIt();
    void escapeAndTheTitleBarsCloseCancel_data();
    void escapeAndTheTitleBarsCloseCancel();
    void highlightActsBeforeOk();
    void colourPresetsChangeOnlyTheFields();
    void colourFieldsTakeOnlyColours();
    void theColourButtonsChooseFromAChart();
    void coloursThatHideTheMenuTextKeepTheDialogOpen();
    void whatOnlyWindowsHasIsSaidSo();
    void hidingTakesOverEveryValue();
    void aStoredPlaceOffTheScreenIsBroughtBackOntoIt();
    void browseButtonsFillTheFields();
    void clearRegistryAsksFirst();
    void clearRegistryLeavesNoSettingsAndNoFileType();
};

// The first opening carries out the stored method although no radio button was clicked: the device
// is forgotten, the base becomes 0x378, and polling stops while the dialog is up.
void OptionsDialogTest::firstOpeningActsLikeAClickOnTheStoredMethod() {
    Settings initial;
    initial.ScanMethod = 1;
    Harness h(initial);
    h.dialog->showOptions();
    QVERIFY(h.dialog->isVisible());
    QVERIFY(h.dialog->filled());
    QCOMPARE(h.port.forgets, QStringList{QStringLiteral("forget at 378")});
    QCOMPARE(h.port.io.base(), std::uint16_t(0x378));
    QCOMPARE(h.events.first(), QStringLiteral("lock"));
    QVERIFY(!h.state.pollingAllowed);

    h.clickOk();
    QVERIFY(!h.dialog->isVisible());
    QVERIFY(h.state.pollingAllowed);
    // Takes the last two events, whatever came before them. The new interval has to be set before
    // the controls are unlocked; 1500 is the default, which this test leaves alone.
    QCOMPARE(h.events.mid(h.events.size() - 2),
             (QStringList{QStringLiteral("interval 1500"), QStringLiteral("unlock")}));

    h.events.clear();
    h.dialog->showOptions();
    // The forget log was not cleared, so a single entry still in it proves that the second opening
    // did not repeat the port action.
    QCOMPARE(h.port.forgets, QStringList{QStringLiteral("forget at 378")});  // nothing new
    // Unchanged check boxes run no at-once action either.
    QCOMPARE(h.events, QStringList{QStringLiteral("lock")});
}

void OptionsDialogTest::openingWithTheUserPortUsesTheStoredAddress() {
    Settings initial;
    initial.ScanMethod = 4;
    initial.UserPort = QStringLiteral("$2f8");
    Harness h(initial);
    h.dialog->showOptions();
    // The log names the address in force before the move, so it shows 378 although the link ends
    // up at 2F8.
    QCOMPARE(h.port.forgets, QStringList{QStringLiteral("forget at 378")});
    QCOMPARE(h.port.io.base(), std::uint16_t(0x2F8));
    QVERIFY(h.child<QRadioButton>("userRadio")->isChecked());
}

void OptionsDialogTest::openingWithAnUnknownMethodChecksNone() {
    Settings initial;
    initial.ScanMethod = 2;
    Harness h(initial);
    // This first round uses up the action of the first opening. Otherwise the empty forget log
    // below would not show that an unknown method does nothing.
    h.dialog->showOptions();
    h.clickOk();
    // Set behind the dialog's back, which works because it reads the harness's settings afresh at
    // each opening.
    h.settings.ScanMethod = 9;
    h.port.forgets.clear();
    h.dialog->showOptions();
    QVERIFY(h.port.forgets.isEmpty());
    for (const char* name :
         {"autoRadio", "port1Radio", "port2Radio", "userRadio", "noXChangerRadio"})
        QVERIFY2(!h.child<QRadioButton>(name)->isChecked(), name);
    // With no radio button checked, OK has no method to store and must leave the 9 alone instead
    // of replacing it with a default.
    h.clickOk();
    QCOMPARE(int(h.settings.ScanMethod), 9);
}

void OptionsDialogTest::typingTheUserPortChecksUserAndMovesTheAddress_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("lastForget");
    QTest::addColumn<int>("base");
    // A leading $ makes the number hexadecimal. Before the last key the field held "$2f", so the
    // last forget is at 2f and the base then moves to 2F8.
    QTest::newRow("hexadecimal") << QStringLiteral("$2f8") << QStringLiteral("forget at 2f")
                                 << 0x2F8;
    // Without the $ the text is read as decimal up to the first character that is no digit: "2",
    // "2f" and "2f8" all give 2, so both the last forget and the base are 2.
    QTest::newRow("decimal stops at f")
        << QStringLiteral("2f8") << QStringLiteral("forget at 2") << 0x2;
}

void OptionsDialogTest::typingTheUserPortChecksUserAndMovesTheAddress() {
    QFETCH(QString, typed);
    QFETCH(QString, lastForget);
    QFETCH(int, base);
    Settings initial;
    initial.ScanMethod = 1;
    Harness h(initial);
    h.dialog->showOptions();
    QLineEdit* field = h.edit("userPortEdit");
    // The field is emptied before the log is, so that whatever the clearing sets off is not
    // counted with the keystrokes: four for "$2f8", three for "2f8".
    field->clear();
    h.port.forgets.clear();
    QTest::keyClicks(field, typed);
    QVERIFY(h.child<QRadioButton>("userRadio")->isChecked());
    QCOMPARE(h.port.forgets.size(), typed.size());  // one action per keystroke
    // Each forgets the device at the address the keystroke before chose, then moves it on.
    QCOMPARE(h.port.forgets.last(), lastForget);
    QCOMPARE(h.port.io.base(), std::uint16_t(base));
    h.clickOk();
    QCOMPARE(int(h.settings.ScanMethod), 4);
    // The text is stored as typed, with its $ or its trailing letters, not as the number read from
    // it.
    QCOMPARE(h.settings.UserPort, typed);
}

// Both limits belong to the range: 100 and 60000 are taken, 99 and 60001 are refused. An empty
// message marks a row that should pass; in the refused rows `taken` is 0 and is not looked at.
void OptionsDialogTest::intervalCheckOnOk_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("taken");
    QTest::newRow("100") << "100" << QString() << 100;
    QTest::newRow("60000") << "60000" << QString() << 60000;
    // Hexadecimal works here as in the port field: 3 * 256 + 14 * 16 + 8 = 1000.
    QTest::newRow("$3E8") << "$3E8" << QString() << 1000;
    QTest::newRow("99") << "99"
                        << "Please enter a value above 100" << 0;
    QTest::newRow("60001") << "60001"
                           << "Please enter a value under 60000" << 0;
    QTest::newRow("abc") << "abc"
                         << "This is not a valid number" << 0;
    QTest::newRow("empty") << ""
                           << "This is not a valid number" << 0;
}

void OptionsDialogTest::intervalCheckOnOk() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, taken);
    Harness h;
    h.dialog->showOptions();
    h.edit("intervalEdit")->setText(text);
    h.clickOk();
    if (message.isEmpty()) {
        QVERIFY(h.messages.texts.isEmpty());
        QVERIFY(!h.dialog->isVisible());
        QCOMPARE(int(h.settings.ScanInterval), taken);
        QVERIFY(h.events.contains(QStringLiteral("interval %1").arg(taken)));
    } else {
        // A refused interval stops the close as a whole: one message, the dialog still up, the old
        // 1500 kept, and polling still off because the dialog has not let go of the controls.
        QCOMPARE(h.messages.texts, QStringList{message});
        QVERIFY(h.dialog->isVisible());
        QVERIFY(!h.dialog->intervalValid());
        QCOMPARE(int(h.settings.ScanInterval), 1500);
        QVERIFY(!h.state.pollingAllowed);
    }
}

// Leaving the field for another control checks the number at once, while switching to another
// window does not, or a message would pop up whenever the user looks elsewhere. The focus events
// are sent by hand so that the result does not depend on the window system.
void OptionsDialogTest::leavingTheIntervalFieldChecksIt() {
    Harness h;
    h.dialog->showOptions();
    QLineEdit* field = h.edit("intervalEdit");
    field->setText(QStringLiteral("99"));

    QFocusEvent toOtherWindow(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(field, &toOtherWindow);
    // Gives a check that was put off to the event loop the chance to run; without this the empty
    // log would prove little.
    QCoreApplication::processEvents();
    QVERIFY(h.messages.texts.isEmpty());

    QFocusEvent toNextControl(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(field, &toNextControl);
    // Waits for the message, since it need not have appeared by the time sendEvent() returns.
    QTRY_COMPARE(h.messages.texts, QStringList{QStringLiteral("Please enter a value above 100")});
    QVERIFY(!h.dialog->intervalValid());
}

void OptionsDialogTest::escapeAndTheTitleBarsCloseCancel_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("title bar") << false;
}

// Both ways of closing must behave as a cancel. The test changes controls of each kind, those that
// act at once and those that wait for OK, then checks that the settings, the hooks and the port
// are back where they were.
void OptionsDialogTest::escapeAndTheTitleBarsCloseCancel() {
    QFETCH(bool, escape);
    Settings initial;
    initial.OptionsTop = 40;
    initial.OptionsLeft = 60;
    Harness h(initial);
    h.dialog->show();  // the window system knows it before the first opening
    h.dialog->showOptions();
    QCOMPARE(h.port.forgets, QStringList{QStringLiteral("forget at 378")});  // "Auto", as a click
    h.port.forgets.clear();
    h.events.clear();
    h.child<QCheckBox>("highLightCheck")->click();
    h.child<QCheckBox>("horzBarsCheck")->click();
    h.child<QCheckBox>("stripOnAddCheck")->click();
    // Acts at once: the device at 378 is forgotten and the base moves to 278, which the cancel has
    // to take back.
    h.child<QRadioButton>("port2Radio")->click();
    h.edit("intervalEdit")->setText(QStringLiteral("70000"));  // a cancel needs no valid one
    h.edit("foreColorEdit")->setText(QStringLiteral("#010203"));
    h.edit("emulatorEdit")->setText(QStringLiteral("/usr/games/mgba-qt"));
    h.dialog->move(70, 80);

    if (escape)
        QTest::keyClick(h.dialog.get(), Qt::Key_Escape);
    else
        QVERIFY(h.dialog->close());
    QVERIFY(!h.dialog->isVisible());
    QVERIFY(h.messages.texts.isEmpty());
    // Nothing is taken over; what acted at once is undone, the port base put back.
    Settings expected = initial;
    expected.OptionsTop = 80;
    expected.OptionsLeft = 70;
    QCOMPARE(h.settings.HighLight, true);
    QCOMPARE(h.settings.HorzBars, true);
    QCOMPARE(h.settings.StripOnAdd, true);
    QCOMPARE(int(h.settings.ScanMethod), 1);
    QCOMPARE(int(h.settings.ScanInterval), 1500);
    QCOMPARE(h.settings.MenuForeColor, expected.MenuForeColor);
    QCOMPARE(h.settings.emulator, QString());
    // The place on the screen is the exception to the cancel: the dialog was moved from (60, 40)
    // to (70, 80), and that is kept.
    QCOMPARE(QPoint(h.settings.OptionsLeft, h.settings.OptionsTop), QPoint(70, 80));
    // The first two events come from the clicks, the next two from undoing them with the old
    // values, and the unlock comes last. The strip-on-add box leaves no event because it waits for
    // OK.
    QCOMPARE(h.events,
             (QStringList{"repaint", "scrollbars 0", "repaint", "scrollbars 1", "unlock"}));
    // Choosing port 2 forgets the device at 378, and the cancel forgets the one at 278 before it
    // restores the base.
    QCOMPARE(h.port.forgets, (QStringList{"forget at 378", "forget at 278"}));
    QCOMPARE(h.port.io.base(), std::uint16_t(0x378));
    QVERIFY(h.state.pollingAllowed);

    // The next opening shows the settings again and acts on nothing.
    h.port.forgets.clear();
    h.events.clear();
    // The dialog object is the same, so this also shows that the abandoned edits, such as the
    // interval of 70000, do not linger in the controls.
    h.dialog->showOptions();
    QVERIFY(h.port.forgets.isEmpty());
    QCOMPARE(h.events, QStringList{QStringLiteral("lock")});
    QVERIFY(h.child<QRadioButton>("autoRadio")->isChecked());
    QVERIFY(h.child<QCheckBox>("highLightCheck")->isChecked());
    QCOMPARE(h.edit("intervalEdit")->text(), QStringLiteral("1500"));
    QCOMPARE(h.dialog->pos(), QPoint(70, 80));
}

// Three boxes write their setting and call their hook on the click itself. They start out checked,
// so one click turns each off, which the log shows as 0.
void OptionsDialogTest::highlightActsBeforeOk() {
    Harness h;
    h.dialog->showOptions();
    h.events.clear();
    h.child<QCheckBox>("highLightCheck")->click();
    QVERIFY(!h.settings.HighLight);
    QCOMPARE(h.events, QStringList{QStringLiteral("repaint")});
    h.child<QCheckBox>("autostripCheck")->click();
    QVERIFY(!h.settings.Autostrip);
    h.child<QCheckBox>("horzBarsCheck")->click();
    QVERIFY(!h.settings.HorzBars);
    QCOMPARE(h.events, (QStringList{QStringLiteral("repaint"), QStringLiteral("autostrip 0"),
                                    QStringLiteral("scrollbars 0")}));
    // A box taken at close waits for it.
    h.child<QCheckBox>("stripOnAddCheck")->click();
    // Still true after the click: this box has no hook and its setting changes with OK.
    QVERIFY(h.settings.StripOnAdd);
    h.clickOk();
    QVERIFY(!h.settings.StripOnAdd);
    QVERIFY(!h.settings.HighLight);
}

// The starting colours match neither preset, so a preset that left a field untouched, or wrote to
// the settings too early, would show up.
void OptionsDialogTest::colourPresetsChangeOnlyTheFields() {
    Settings initial;
    initial.MenuForeColor = QStringLiteral("#101010");
    initial.MenuBackColor = QStringLiteral("#202020");
    Harness h(initial);
    h.dialog->showOptions();
    h.child<QPushButton>("c64Button")->click();
    QCOMPARE(h.edit("foreColorEdit")->text(), QStringLiteral("#222231"));
    QCOMPARE(h.edit("backColorEdit")->text(), QStringLiteral("#000031"));
    QCOMPARE(h.settings.MenuForeColor, QStringLiteral("#101010"));
    h.clickOk();
    QCOMPARE(h.settings.MenuForeColor, QStringLiteral("#222231"));
    QCOMPARE(h.settings.MenuBackColor, QStringLiteral("#000031"));

    h.dialog->showOptions();
    h.child<QPushButton>("standardButton")->click();
    QCOMPARE(h.edit("foreColorEdit")->text(), QStringLiteral("#000000"));
    QCOMPARE(h.edit("backColorEdit")->text(), QStringLiteral("#313131"));
    h.clickOk();
    QCOMPARE(h.settings.MenuForeColor, QStringLiteral("#000000"));
    QCOMPARE(h.settings.MenuBackColor, QStringLiteral("#313131"));
}

void OptionsDialogTest::colourFieldsTakeOnlyColours() {
    Settings initial;
    initial.MenuForeColor = QStringLiteral("white");  // as an older run may have stored it
    Harness h(initial);
    h.dialog->show();
    h.dialog->showOptions();
    QLineEdit* fore = h.edit("foreColorEdit");
    QLineEdit* back = h.edit("backColorEdit");
    // A stored text is shown as it is even though it could not be typed, because setText() is not
    // held back by the rules for typing.
    QCOMPARE(fore->text(), QStringLiteral("white"));
    h.clickOk();
    QCOMPARE(h.messages.texts.size(), 1);
    QVERIFY(h.messages.texts.first().startsWith(QStringLiteral("This is not a colour.")));
    QVERIFY(h.dialog->isVisible());
    // focusWidget() gives the dialog's own focus child even when the window is not active. The
    // focus must land on the field that was refused.
    QCOMPARE(h.dialog->focusWidget(), fore);

    // Typed, only what is or may become a colour gets in.
    const struct {
        const char* typed;
        const char* shown;
    } typing[] = {{"white", ""},   {"#313131", "#313131"},   {"#32", "#3"},
                  {"#0a1", "#01"}, {"#12301078", "#123010"}, {"#00310", "#00310"}};
    // A colour is # and three pairs of decimal digits from 00 to 31. "#32" stops at "#3" because
    // 32 is too high; in "#0a1" the letter is dropped and the 1 still gets in; "#12301078" is cut
    // after six digits. "#00310" is unfinished but may still become a colour, so it stays.
    for (const auto& t : typing) {
        back->clear();
        QTest::keyClicks(back, QLatin1String(t.typed));
        QCOMPARE(back->text(), QLatin1String(t.shown));
    }
    // With the text field mended, the next OK gets as far as the background field, which still
    // holds "#00310" from the last row above.
    fore->setText(QStringLiteral("#102030"));
    h.messages.texts.clear();
    h.clickOk();  // the back field is left unfinished
    QCOMPARE(h.messages.texts.size(), 1);
    QCOMPARE(h.dialog->focusWidget(), back);
    back->setText(QStringLiteral("#000031"));
    h.clickOk();
    QVERIFY(!h.dialog->isVisible());
    QCOMPARE(h.settings.MenuForeColor, QStringLiteral("#102030"));
    QCOMPARE(h.settings.MenuBackColor, QStringLiteral("#000031"));
}

// The chart works with 0 to 255 per channel, the fields with 00 to 31. Full strength 255 becomes
// 31, and 128 becomes 16, so (0, 128, 255) is written as #001631.
void OptionsDialogTest::theColourButtonsChooseFromAChart() {
    Harness h;
    h.dialog->showOptions();
    const struct {
        const char* button;
        const char* field;
        QColor chosen;
        const char* text;
        const char* title;
    } cases[] = {{"foreColorPick", "foreColorEdit", QColor(255, 0, 0), "#310000", "Text-Color"},
                 {"backColorPick", "backColorEdit", QColor(0, 128, 255), "#001631", "BG-Color"}};
    for (const auto& c : cases) {
        QColor offered;
        QString title;
        // Set up before the click, because the chart has to be answered by the time click()
        // returns, which the check right after it relies on.
        test::DialogAnswerer answerer(
            "QColorDialog",
            [&](QDialog& dialog) {
                // The cast rests on the class name given to the answerer above.
                auto& chooser = static_cast<QColorDialog&>(dialog);
                offered = chooser.currentColor();
                title = chooser.windowTitle();
                chooser.setCurrentColor(c.chosen);
                chooser.accept();
                return QString();
            },
            test::DialogAnswerer::Repeat::NextOnly);
        h.child<QToolButton>(c.button)->click();
        QVERIFY2(answerer.answered() == 1 && answerer.failure().isEmpty(),
                 qPrintable(answerer.failure()));
        QCOMPARE(title, QLatin1String(c.title));
        QCOMPARE(h.edit(c.field)->text(), QLatin1String(c.text));
        QVERIFY(!h.child<QToolButton>(c.button)->icon().isNull());
    }
    // The chart opens on the field's colour: #000031 is blue at full strength.
    h.edit("backColorEdit")->setText(QStringLiteral("#000031"));
    QColor offered;
    test::DialogAnswerer cancel(
        "QColorDialog",
        [&](QDialog& dialog) {
            offered = static_cast<QColorDialog&>(dialog).currentColor();
            // A cancelled chart must leave the field as it was, which the last comparison checks.
            dialog.reject();
            return QString();
        },
        test::DialogAnswerer::Repeat::NextOnly);
    h.child<QToolButton>("backColorPick")->click();
    QCOMPARE(offered, QColor(0, 0, 255));
    QCOMPARE(h.edit("backColorEdit")->text(), QStringLiteral("#000031"));
}

// The emulator's DOS name option exists on each platform but can be used on Windows alone;
// elsewhere it is greyed out and its tooltip says why. The clear button's text follows suit, since
// other systems have no registry to speak of.
void OptionsDialogTest::whatOnlyWindowsHasIsSaidSo() {
    Harness h;
    h.dialog->showOptions();
    auto* dosName = h.child<QCheckBox>("emuDosNameCheck");
    auto* clear = h.child<QPushButton>("clearRegistryButton");
#ifdef Q_OS_WIN
    QVERIFY(dosName->isEnabled());
    QCOMPARE(clear->text(), QStringLiteral("Clear registry and exit"));
#else
    QVERIFY(!dosName->isEnabled());
    QVERIFY(dosName->toolTip().contains(QStringLiteral("Only on Windows")));
    QCOMPARE(clear->text(), QStringLiteral("Reset all settings and exit"));
    QVERIFY(clear->toolTip().contains(QStringLiteral("settings")));
    QVERIFY(!clear->toolTip().contains(QStringLiteral("registry")));
#endif
}

// Both colours are valid here, but too close to read. Black has luminance 0 and full blue 0.0722,
// so the contrast is (0.0722 + 0.05) / 0.05 = 2.44, below the limit of 3.
void OptionsDialogTest::coloursThatHideTheMenuTextKeepTheDialogOpen() {
    Harness h;
    h.dialog->showOptions();
    h.edit("backColorEdit")->setText(QStringLiteral("#000031"));  // black on blue
    h.clickOk();
    QCOMPARE(h.messages.texts,
             QStringList{QStringLiteral(
                 "The menu's text colour #000000 is too close to its background colour #000031 "
                 "(contrast 2.44:1, at least 3:1): the text would be hard to read on the Game "
                 "Boy.")});
    QVERIFY(h.dialog->isVisible());
    QVERIFY(!h.state.pollingAllowed);
    QCOMPARE(h.settings.MenuBackColor, QStringLiteral("#313131"));

    // Now both fields hold the same blue, a case with its own wording instead of a contrast
    // figure.
    h.edit("foreColorEdit")->setText(QStringLiteral("#000031"));
    h.clickOk();
    QVERIFY(h.messages.texts.last().contains(QStringLiteral("is the same as")));
    QVERIFY(h.dialog->isVisible());

    h.child<QPushButton>("c64Button")->click();
    h.clickOk();
    // Still two messages, so the third OK raised none: the preset's pair passes the contrast
    // check.
    QCOMPARE(h.messages.texts.size(), 2);
    QVERIFY(!h.dialog->isVisible());
    QCOMPARE(h.settings.MenuForeColor, QStringLiteral("#222231"));
    QCOMPARE(h.settings.MenuBackColor, QStringLiteral("#000031"));
}

// Changes one control of nearly each sort and expects a single OK to store them together. The
// boxes clicked in the loop start out checked, so one click has to turn each setting off.
void OptionsDialogTest::hidingTakesOverEveryValue() {
    Settings initial;
    initial.OptionsTop = 40;
    initial.OptionsLeft = 60;
    Harness h(initial);
    h.dialog->showOptions();
    QCOMPARE(h.dialog->pos(), QPoint(60, 40));
    for (const char* name :
         {"advancedMenuCheck", "registerTmrCheck", "backupCheck", "emuQuotesCheck",
          "askBeforeFlashCheck", "keepSavesCheck", "writeOnlyChangedCheck"})
        h.child<QCheckBox>(name)->click();
#ifdef Q_OS_WIN
    // Clicked on Windows alone: elsewhere the box is disabled and click() would do nothing.
    h.child<QCheckBox>("emuDosNameCheck")->click();
#endif
    h.child<QRadioButton>("noXChangerRadio")->click();
    h.edit("intervalEdit")->setText(QStringLiteral("250"));
    h.edit("foreColorEdit")->setText(QStringLiteral("#010203"));
    h.edit("emulatorEdit")->setText(QStringLiteral("/usr/games/mgba-qt"));
    // The space in the path must survive unchanged.
    h.edit("tempDirEdit")->setText(QStringLiteral("/tmp/a b"));
    h.dialog->move(70, 80);
    h.clickOk();

    const Settings& s = h.settings;
    QVERIFY(!s.AdvancedMenu && !s.registerTMR && !s.backup && !s.EmuQuotes);
    QVERIFY(!s.AskBeforeFlash && !s.KeepSaves && !s.WriteOnlyChanged);
#ifdef Q_OS_WIN
    QVERIFY(s.EmuDosName);
#endif
    QCOMPARE(int(s.ScanMethod), 5);
    QCOMPARE(int(s.ScanInterval), 250);
    QCOMPARE(s.MenuForeColor, QStringLiteral("#010203"));
    QCOMPARE(s.emulator, QStringLiteral("/usr/games/mgba-qt"));
    QCOMPARE(s.TempDir, QStringLiteral("/tmp/a b"));
    QCOMPARE(QPoint(s.OptionsLeft, s.OptionsTop), QPoint(70, 80));
}

void OptionsDialogTest::aStoredPlaceOffTheScreenIsBroughtBackOntoIt() {
    struct Place {
        const char* name;
        QPoint stored;
    };
    // The first two places lie wholly off the screen. In the third the corner may well be visible
    // while the lower part is not, so checking the corner alone would not be enough.
    for (const Place& place : {Place{"below and right", QPoint(100000, 100000)},
                               Place{"above and left", QPoint(-100000, -100000)},
                               Place{"the bottom half cut off", QPoint(0, 500)}}) {
        Settings initial;
        initial.OptionsLeft = place.stored.x();
        initial.OptionsTop = place.stored.y();
        Harness h(initial);
        h.dialog->showOptions();
        // The available area leaves out task bars and the like, and frameGeometry() includes the
        // title bar, so the user can reach the whole window.
        const QRect room = h.dialog->screen()->availableGeometry();
        QVERIFY2(room.contains(h.dialog->frameGeometry()), place.name);
        h.clickOk();
        // What OK stores is the corrected place, so the bad one does not come back at the next
        // opening.
        QVERIFY2(room.contains(QPoint(h.settings.OptionsLeft, h.settings.OptionsTop)), place.name);
    }
}

void OptionsDialogTest::browseButtonsFillTheFields() {
    Settings initial;
    initial.EmuDefPath = QStringLiteral("/start/here");
    initial.emulator = QStringLiteral("/old/emu");
    Harness h(initial);
    h.dialog->showOptions();

    // No answer is set yet, so this counts as a cancel and the old path stays. The chooser starts
    // in EmuDefPath, not in the folder of the current emulator.
    h.child<QPushButton>("emulatorBrowse")->click();  // cancelled
    QCOMPARE(h.files.lastRequest.startDir, QStringLiteral("/start/here"));
    QVERIFY(h.files.lastRequest.filter.startsWith(
        QStringLiteral("Executables (*.EXE)|*.exe|All files (*.*)|")));
    QVERIFY(h.files.lastRequest.fileMustExist && h.files.lastRequest.folderMustExist);
    QCOMPARE(h.edit("emulatorEdit")->text(), QStringLiteral("/old/emu"));

    h.files.fileAnswer = QStringLiteral("/usr/games/mgba-qt");
    h.child<QPushButton>("emulatorBrowse")->click();
    QCOMPARE(h.edit("emulatorEdit")->text(), QStringLiteral("/usr/games/mgba-qt"));

    h.files.folderAnswer = QStringLiteral("/var/tmp");
    h.child<QPushButton>("tempDirBrowse")->click();
    QCOMPARE(h.files.lastCaption, QStringLiteral("Select a Temp-Dir"));
    QCOMPARE(h.edit("tempDirEdit")->text(), QStringLiteral("/var/tmp"));

    h.clickOk();
    // The default folder now follows the chosen emulator: "/usr/games/mgba-qt" gives "/usr/games".
    QCOMPARE(h.settings.EmuDefPath, QStringLiteral("/usr/games"));
    QCOMPARE(h.settings.TempDir, QStringLiteral("/var/tmp"));
}

void OptionsDialogTest::clearRegistryAsksFirst() {
    Harness h;
    h.dialog->showOptions();
    h.events.clear();
    // Declining must leave no trace: no hook called, the settings still to be saved, and the
    // dialog open.
    h.messages.answers = {MessageResult::No};
    h.child<QPushButton>("clearRegistryButton")->click();
    QCOMPARE(h.messages.texts, QStringList{QStringLiteral("Are you sure ?")});
    QVERIFY(h.events.isEmpty());
    QVERIFY(!h.state.skipSettingsSave);
    QVERIFY(h.dialog->isVisible());

    h.messages.answers = {MessageResult::Yes};
    h.edit("userPortEdit")->setText(QStringLiteral("$123"));
    h.child<QPushButton>("clearRegistryButton")->click();
    QVERIFY(h.state.skipSettingsSave);
    // The entries are cleared before the program is told to quit. skipSettingsSave has to be set
    // as well, or saving at exit could write back what was just removed.
    QCOMPARE(h.events.mid(h.events.size() - 2),
             (QStringList{QStringLiteral("clear"), QStringLiteral("quit")}));
    // The quit hook merely records its call and closes nothing, so the test hides the dialog
    // itself. The typed "$123" must not reach the settings on that way out.
    h.dialog->hide();
    QCOMPARE(h.settings.UserPort, QStringLiteral("$3bc"));  // nothing taken over
}

// Runs the clear button against a real settings file and a real file type registration, both
// inside a temporary folder, so that the user's own entries are not touched.
void OptionsDialogTest::clearRegistryLeavesNoSettingsAndNoFileType() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const ProgramPaths paths = ProgramPaths::resolve(home.path(), home.path());
    const options::ListFileTypePlaces places =
        options::listFileTypePlaces(paths, QStringLiteral("/opt/t/talvik"));
    QVERIFY(options::registerListFileType(places));
    IniSettingsStore store(paths.settingsFile());
    const StoredState loaded = loadSettings(store, nullptr, 2, ScreenGeometry{});
    // Puts what the store holds on disk before the button is used, so the removal works against
    // the file and not just against values in memory.
    QVERIFY(store.flush(nullptr));

    Harness h(loaded.settings);
    // The harness's own dialog goes first, since the one below shares its settings and state and
    // needs a clear hook that really removes the entries.
    h.dialog = nullptr;
    ui::options::OptionsDialogHooks hooks;
    hooks.clearRegistry = [&] { options::removeProgramEntries(store, places); };
    ui::options::OptionsDialog dialog(ui::options::OptionsDialogServices{
        h.settings, h.state, h.port.link, h.messages, h.files, hooks});
    dialog.showOptions();
    h.messages.answers = {MessageResult::Yes};
    // Looked up directly, as Harness::child() searches the harness's dialog, which is gone.
    dialog.findChild<QPushButton*>(QStringLiteral("clearRegistryButton"))->click();

    QVERIFY(h.state.skipSettingsSave);
    // A fresh store reads the file again, so these checks show what is on disk and not what the
    // first store remembers.
    QVERIFY(IniSettingsStore(paths.settingsFile()).valueNames(mainKey()).isEmpty());
    QVERIFY(!IniSettingsStore(paths.settingsFile()).keyExists(searchDirsKey()));
    const options::DesktopListFileType type(places.dataHome);
    QVERIFY(!QFileInfo::exists(type.mimePackagePath()));
    QVERIFY(!QFileInfo::exists(type.desktopEntryPath()));
}

// Creates the QApplication that the widgets need and runs the tests. The .moc include must stay
// below, because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(OptionsDialogTest)
#include "OptionsDialogTest.moc"
