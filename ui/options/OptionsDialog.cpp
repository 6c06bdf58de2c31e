/*
 * Builds the options dialog, loads the settings into its controls and carries the outcome back
 * when it closes. showOptions() takes snapshots, fills the controls and shows the dialog;
 * hideEvent() ends the session by either taking the form over or keeping just the dialog's
 * position. Three check boxes and the port controls act as soon as they change, so reject() first
 * undoes their effects from the snapshots. The flags m_open, m_takeOver, m_filled, m_closing and
 * m_checking tie these handlers together, and the order in which they are set decides which
 * signals and events have an effect.
 */
#include "ui/options/OptionsDialog.h"

#include "app/AppState.h"
#include "app/FileDialogPort.h"
#include "app/MessageBoxPort.h"
#include "app/WindowLayout.h"
#include "link/XChangerLink.h"
#include "options/MenuColourText.h"
#include "options/OptionsNumbers.h"
#include "options/PortAction.h"
#include "palette/MenuContrast.h"
#include "ui/ScreenArea.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace talvik::ui::options {

using talvik::options::checkScanInterval;
using talvik::options::ColourTextState;
using talvik::options::formFromSettings;
using talvik::options::IntervalCheck;
using talvik::options::intervalCheckMessage;
using talvik::options::kFirstScanMethod;
using talvik::options::menuColourFromRgb;
using talvik::options::MenuColourPreset;
using talvik::options::menuColourPreset;
using talvik::options::MenuColours;
using talvik::options::menuColourTextState;
using talvik::options::menuColourToRgb;
using talvik::options::OptionsForm;
using talvik::options::runPortAction;
using talvik::options::takeOverForm;

namespace {

const QString kMessageTitle = QStringLiteral("TALVIK");
const QString kNoColourMessage = QStringLiteral(
    "This is not a colour. Please enter # and three numbers from 00 to 31 for red, green and "
    "blue, as in #313131, or choose one with the button beside the field.");

// Only texts that are, or may still become, a menu colour can be typed.
class MenuColourValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // An Invalid answer makes the line edit refuse the keystroke, while Intermediate lets typing
    // go on. The validator has no say over setText(), so a field can still hold a stored or
    // unfinished text that is no colour; checkColours() catches that at OK.
    State validate(QString& input, int&) const override {
        switch (menuColourTextState(input)) {
            case ColourTextState::Colour:
                return Acceptable;
            case ColourTextState::Unfinished:
                return Intermediate;
            case ColourTextState::NoColour:
                break;
        }
        return Invalid;
    }
};

// The colour a field holds, as a swatch for its chooser button; empty while it holds none.
QIcon swatchOf(const QString& text) {
    // The three numbers go into QColor as they are, so they have to be on its scale of 0 to 255,
    // not the 00 to 31 that the field's text uses.
    const std::optional<std::array<int, 3>> rgb = menuColourToRgb(text);
    if (!rgb) return {};
    QPixmap swatch(16, 16);
    swatch.fill(QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]));
    QPainter frame(&swatch);
    frame.setPen(Qt::darkGray);
    // A one-pixel outline of width 15 covers pixels 0 to 15, exactly the edge of the 16 by 16
    // swatch. With 16 the right and bottom lines would fall outside the pixmap.
    frame.drawRect(0, 0, 15, 15);
    return QIcon(swatch);
}

#ifdef Q_OS_WIN
const QString kEmulatorFilter = QStringLiteral("Executables (*.EXE)|*.exe|All files (*.*)|*.*");
#else
// Programs here rarely carry an extension, and "*.*" would hide exactly those.
const QString kEmulatorFilter = QStringLiteral("Executables (*.EXE)|*.exe|All files (*.*)|*");
#endif

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression. An empty hint leaves the tooltip untouched.
template <typename Widget>
Widget* named(Widget* widget, const char* objectName, const QString& hint = {}) {
    widget->setObjectName(QLatin1String(objectName));
    if (!hint.isEmpty()) widget->setToolTip(hint);
    return widget;
}

QPushButton* browseButton(QWidget* parent, const char* objectName) {
    auto* button = named(new QPushButton(parent), objectName);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setFixedWidth(30);
    return button;
}

// Hooks are optional: calling an empty std::function would throw std::bad_function_call, so an
// unset one is skipped here.
void run(const std::function<void()>& hook) {
    if (hook) hook();
}

// Arg is deduced from the hook and from the value alike, and the two must agree exactly. A hook
// taking int does not compile with a bool or a 16-bit value; convert at the call.
template <typename Arg>
void run(const std::function<void(Arg)>& hook, Arg arg) {
    if (hook) hook(arg);
}

}  // namespace

OptionsDialog::OptionsDialog(OptionsDialogServices services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      m_services(std::move(services)) {
    setWindowTitle(QStringLiteral("TALVIK Options"));
    // The widgets must exist before they are connected, because connectWidgets() uses the member
    // pointers set here. The controls get no settings yet; showOptions() loads them at each
    // opening.
    createWidgets();
    connectWidgets();
}

QGroupBox* OptionsDialog::createXChangerGroup() {
    auto* group = new QGroupBox(QStringLiteral("X-Changer"), this);
    auto* grid = new QGridLayout(group);
    m_methods = new QButtonGroup(this);
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } radios[] = {
        {"autoRadio", "Auto",
         "Automatically scan all ports found. WARNING: This can cause printer-problems."},
        {"port1Radio", "$378 (Port1)", "Only scan port 1."},
        {"port2Radio", "$278 (Port2)", "Only scan port 2."},
        {"userRadio", "User:", "Scan user-specified port."},
        {"noXChangerRadio", "No X-Changer", "Disable X-Changer access."},
    };
    for (int i = 0; i < 5; ++i) {
        m_methodRadios[i] = named(new QRadioButton(QLatin1String(radios[i].caption), group),
                                  radios[i].name, QLatin1String(radios[i].hint));
        // The button id doubles as the scan method number, so the order of the table is part of
        // the stored setting. userPortEdited() relies on it too: it takes the radio at index 3 and
        // reports method 4.
        m_methods->addButton(m_methodRadios[i], i + kFirstScanMethod);
        // "User:" at index 3 spans one column, leaving columns 1 and 2 of its row to the address
        // field. The other radio buttons span all three.
        grid->addWidget(m_methodRadios[i], i, 0, 1, i == 3 ? 1 : 3);
    }
    m_userPort = named(new QLineEdit(group), "userPortEdit",
                       QStringLiteral("Enter the address of the user-port here."));
    m_userPort->setMaximumWidth(70);
    grid->addWidget(m_userPort, 3, 1, 1, 2);

    const QString intervalHint = QStringLiteral(
        "This interval determines how often TALVIK scans the LPT-port(s) for an X-Changer.");
    grid->addWidget(
        named(new QLabel(QStringLiteral("Scan Interval"), group), "intervalLabel", intervalHint), 5,
        0);
    m_interval = named(new QLineEdit(group), "intervalEdit", intervalHint);
    m_interval->setMaximumWidth(70);
    grid->addWidget(m_interval, 5, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("msec"), group), "msecLabel", intervalHint), 5,
                    2);
    m_askBeforeFlash = named(
        new QCheckBox(QStringLiteral("Ask before flashing over a cart"), group),
        "askBeforeFlashCheck",
        QStringLiteral("Before a cart that holds a MultiROM, a game or saves is flashed, TALVIK "
                       "says what is on it and asks."));
    m_keepSaves =
        named(new QCheckBox(QStringLiteral("Saves follow their games"), group), "keepSavesCheck",
              QStringLiteral("A flash keeps every save in the backup folder and writes "
                             "it into the SRAM banks its game gets on the new cart."));
    m_writeOnlyChanged = named(
        new QCheckBox(QStringLiteral("Write only what changed"), group), "writeOnlyChangedCheck",
        QStringLiteral("A flash reads every block of the cart first and writes only those that "
                       "differ from the new image."));
    grid->addWidget(m_askBeforeFlash, 6, 0, 1, 3);
    grid->addWidget(m_keepSaves, 7, 0, 1, 3);
    grid->addWidget(m_writeOnlyChanged, 8, 0, 1, 3);
    return group;
}

QGroupBox* OptionsDialog::createMultiRomGroup() {
    auto* group = new QGroupBox(QStringLiteral("MultiROM"), this);
    auto* grid = new QGridLayout(group);
    m_advancedMenu =
        named(new QCheckBox(QStringLiteral("Use advanced menu"), group), "advancedMenuCheck",
              QStringLiteral("Enables a menu on the gameboy which allows advanced settings."));
    grid->addWidget(m_advancedMenu, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Menu-colors"), group), 1, 0, 1, 2);
    const QString foreHint = QStringLiteral("Text-Color for menu on gameboy.");
    const QString backHint = QStringLiteral("Background-Color for menu on gameboy.");
    grid->addWidget(named(new QLabel(QStringLiteral("Text-Color"), group), "foreLabel", foreHint),
                    2, 0);
    grid->addWidget(named(new QLabel(QStringLiteral("BG-Color"), group), "backLabel", backHint), 2,
                    1);
    m_foreColor = named(new QLineEdit(group), "foreColorEdit", foreHint);
    m_backColor = named(new QLineEdit(group), "backColorEdit", backHint);
    m_forePick = named(new QToolButton(group), "foreColorPick",
                       QStringLiteral("Choose the text colour from a colour chart."));
    m_backPick = named(new QToolButton(group), "backColorPick",
                       QStringLiteral("Choose the background colour from a colour chart."));
    const std::pair<QLineEdit*, QToolButton*> colours[] = {{m_foreColor, m_forePick},
                                                           {m_backColor, m_backPick}};
    for (int column = 0; column < 2; ++column) {
        auto [field, pick] = colours[column];
        // The field is the validator's parent and deletes it; setValidator() alone would not take
        // ownership.
        field->setValidator(new MenuColourValidator(field));
        field->setMaximumWidth(80);
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(field);
        row->addWidget(pick);
        grid->addLayout(row, 3, column);
    }
    m_standardColors = named(new QPushButton(QStringLiteral("Standard"), group), "standardButton",
                             QStringLiteral("Restore standard-colors."));
    m_c64Colors = named(new QPushButton(QStringLiteral("C 64"), group), "c64Button",
                        QStringLiteral("Set C64-style colors."));
    grid->addWidget(m_standardColors, 4, 0);
    grid->addWidget(m_c64Colors, 4, 1);
    // The empty third column takes up spare width, so the two colour columns stay together at the
    // left.
    grid->setColumnStretch(2, 1);
    return group;
}

QGroupBox* OptionsDialog::createInterfaceGroup() {
    auto* group = new QGroupBox(QStringLiteral("Interface"), this);
    auto* box = new QVBoxLayout(group);
    m_highLight =
        named(new QCheckBox(QStringLiteral("Highlight ROMs in list"), group), "highLightCheck",
              QStringLiteral("This specifies wether ROMs in the MultiROM-List  are "
                             "highlighted in the main ROM-selection or not."));
    m_autostrip =
        named(new QCheckBox(QStringLiteral("Autostrip ROMs when idle"), group), "autostripCheck",
              QStringLiteral("Enable this if you want TALVIK to automatically strip all "
                             "ROMs if it is idle."));
    m_stripOnAdd =
        named(new QCheckBox(QStringLiteral("Strip on default"), group), "stripOnAddCheck",
              QStringLiteral("If enabled, TALVIK will strip the ROM if it is added to "
                             "the ROM-List."));
    m_horzBars =
        named(new QCheckBox(QStringLiteral("Allow horizontal scrollbars"), group), "horzBarsCheck",
              QStringLiteral("If enabled, horizontal scrollbars will appear if there is "
                             "not enough space for all columns."));
    m_registerTmr =
        named(new QCheckBox(QStringLiteral("Register TMR-files"), group), "registerTmrCheck",
              QStringLiteral("Registers TMR-files (TALVIK MultiROM-List) when TALVIK "
                             "is executed."));
    m_backup = named(new QCheckBox(QStringLiteral("Create backups"), group), "backupCheck",
                     QStringLiteral("Creates a backup of a ROM if it is manually IPS-patched."));
    for (QCheckBox* check :
         {m_highLight, m_autostrip, m_stripOnAdd, m_horzBars, m_registerTmr, m_backup})
        box->addWidget(check);
    box->addWidget(new QLabel(QStringLiteral("Dir for temporary files"), group));
    auto* row = new QHBoxLayout;
    m_tempDir = named(new QLineEdit(group), "tempDirEdit");
    m_browseTempDir = browseButton(group, "tempDirBrowse");
    row->addWidget(m_tempDir);
    row->addWidget(m_browseTempDir);
    box->addLayout(row);
    return group;
}

QGroupBox* OptionsDialog::createEmulatorGroup() {
    auto* group = new QGroupBox(QStringLiteral("Emulator"), this);
    auto* box = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    m_emulator = named(new QLineEdit(group), "emulatorEdit");
    m_browseEmulator = browseButton(group, "emulatorBrowse");
    row->addWidget(m_emulator);
    row->addWidget(m_browseEmulator);
    box->addLayout(row);
    m_emuQuotes =
        named(new QCheckBox(QStringLiteral("Enclose filename in quotes"), group), "emuQuotesCheck",
              QStringLiteral("If enabled, TALVIK will put quotes in front of and after "
                             "the ROM-name. Disable this for SMYGB."));
    m_emuDosName =
        named(new QCheckBox(QStringLiteral("Use 8.3 DOS-Format"), group), "emuDosNameCheck",
              QStringLiteral("If enabled, TALVIK will shorten the long Win95-filename "
                             "to a short DOS-name. Use this for DOS-Emulators like "
                             "NO$GMB."));
#ifndef Q_OS_WIN
    // Disabled, the box still shows the stored value, and collect() still reads it. A setting made
    // on Windows therefore survives an OK here.
    m_emuDosName->setEnabled(false);
    m_emuDosName->setToolTip(
        QStringLiteral("Only on Windows: other systems have no short DOS names, so the emulator "
                       "always gets the full file name."));
#endif
    box->addWidget(m_emuQuotes);
    box->addWidget(m_emuDosName);
    return group;
}

QGroupBox* OptionsDialog::createDeinstallGroup() {
    auto* group = new QGroupBox(QStringLiteral("Deinstall"), this);
    auto* box = new QHBoxLayout(group);
#ifdef Q_OS_WIN
    m_clearRegistry = named(new QPushButton(QStringLiteral("Clear registry and exit"), group),
                            "clearRegistryButton",
                            QStringLiteral("Cleans up all registry-entries used by TALVIK and "
                                           "then exits TALVIK."));
#else
    // Without a registry the settings are a file; the button says what it really does.
    m_clearRegistry = named(
        new QPushButton(QStringLiteral("Reset all settings and exit"), group),
        "clearRegistryButton",
        QStringLiteral("Removes all settings of TALVIK and the registration of TMR-files, and "
                       "then exits TALVIK. The next start begins with the standard settings."));
#endif
    box->addWidget(m_clearRegistry);
    return group;
}

// The inner layouts start without a parent and get their owner when they are added to the next one
// out, ending at the main layout, which belongs to the dialog.
void OptionsDialog::createWidgets() {
    auto* left = new QVBoxLayout;
    left->addWidget(createXChangerGroup());
    left->addWidget(createMultiRomGroup());
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(createInterfaceGroup());
    right->addWidget(createEmulatorGroup());
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    m_ok = named(new QPushButton(QStringLiteral("OK"), this), "okButton",
                 QStringLiteral("Return to main-window."));
    // Enter in one of the text fields presses this button, and so runs the same checks as a click
    // on it.
    m_ok->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(createDeinstallGroup());
    bottom->addStretch();
    bottom->addWidget(m_ok, 0, Qt::AlignBottom);

    auto* main = new QVBoxLayout(this);
    main->addLayout(columns);
    main->addLayout(bottom);
    // The size follows from the contents and the user cannot change it, which is why the settings
    // keep a position but no size.
    main->setSizeConstraint(QLayout::SetFixedSize);
}

// Highlight, autostrip, scrollbars and the port controls act on the program at once, so
// undoAtOnceActions() must be able to take them back. The remaining settings are just read by
// collect() at OK. A new control that acts at once needs its counterpart there.
void OptionsDialog::connectWidgets() {
    // Switching from one radio button to another reports two toggles, one off and one on. Reacting
    // to the one that was switched on gives a single port action per change.
    connect(m_methods, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) portAction(id);
    });
    // textChanged also fires for setText(), so filling the field reaches userPortEdited() as well;
    // m_filled tells the two cases apart.
    connect(m_userPort, &QLineEdit::textChanged, this, [this] { userPortEdited(); });
    // A line edit has no signal for losing the focus that tells the reason, so eventFilter()
    // watches the raw event.
    m_interval->installEventFilter(this);
    // toggled fires for setChecked() too, whenever the state really changes. At the first opening
    // fill() can therefore run this handler and its hook without a click.
    connect(m_highLight, &QCheckBox::toggled, this, [this](bool on) {
        m_services.settings.HighLight = on;
        run(m_services.hooks.repaintLibraryGrid);
    });
    connect(m_autostrip, &QCheckBox::toggled, this, [this](bool on) {
        m_services.settings.Autostrip = on;
        run(m_services.hooks.setAutostripEnabled, on);
    });
    connect(m_horzBars, &QCheckBox::toggled, this, [this](bool on) {
        m_services.settings.HorzBars = on;
        run(m_services.hooks.setHorizontalScrollBars, on);
    });
    connect(m_standardColors, &QPushButton::clicked, this,
            [this] { applyPreset(MenuColourPreset::Standard); });
    connect(m_c64Colors, &QPushButton::clicked, this,
            [this] { applyPreset(MenuColourPreset::C64); });
    const struct {
        QLineEdit* field;
        QToolButton* pick;
        QString title;
    } colourFields[] = {{m_foreColor, m_forePick, QStringLiteral("Text-Color")},
                        {m_backColor, m_backPick, QStringLiteral("BG-Color")}};
    for (const auto& c : colourFields) {
        // Copied into locals because the lambdas capture by value: the colourFields array is gone
        // by the time a signal arrives.
        QToolButton* pick = c.pick;
        QLineEdit* field = c.field;
        const QString title = c.title;
        // Typing, presets, the chooser and fill() all end in this signal, so the swatch follows
        // the text with no further call. The button is the context object, which ends the
        // connection if it is destroyed.
        connect(field, &QLineEdit::textChanged, pick,
                [pick](const QString& text) { pick->setIcon(swatchOf(text)); });
        connect(pick, &QToolButton::clicked, this,
                [this, field, title] { pickColour(field, title); });
    }
    connect(m_browseEmulator, &QPushButton::clicked, this, [this] { browseEmulator(); });
    connect(m_browseTempDir, &QPushButton::clicked, this, [this] { browseTempDir(); });
    connect(m_clearRegistry, &QPushButton::clicked, this, [this] { clearRegistryAndExit(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { confirmOk(); });
}

void OptionsDialog::showOptions() {
    run(m_services.hooks.lockControls);
    m_services.state.pollingAllowed = false;
    // Both snapshots are taken before fill(), since filling can already trigger the handlers that
    // write settings and act on the port.
    m_before = m_services.settings;
    m_baseBefore = m_services.link.io().base();
    // Cleared before fill(), not after it: if filling checks another radio button than the one
    // shown, portAction() runs and sets the flag again, and a cancel then has to restore the port
    // even though the user touched nothing.
    m_portTouched = false;
    // OK is the assumed way out; reject() is what turns this off. Being set at each opening, it
    // does not carry a former cancel over.
    m_takeOver = true;
    m_filled = false;
    m_open = true;
    fill(formFromSettings(m_services.settings));
    // Placed once before showing, so that the dialog does not appear in the wrong spot, and once
    // more after show(), when the real frame size may be known.
    keepOnScreen();
    m_filled = true;
    m_closing = false;
    show();
    keepOnScreen();
    raise();
    activateWindow();
}

void OptionsDialog::keepOnScreen() {
    // The stored place may come from another screen or scale, and its default was meant for a
    // smaller dialog: the whole dialog, its OK button included, is kept where it can be reached.
    adjustSize();
    QRect frame = frameGeometry();
    // Before the window system has framed the dialog, room is left for a title bar.
    if (frame.size() == size())
        frame.setHeight(frame.height() + style()->pixelMetric(QStyle::PM_TitleBarHeight));
    // The frame's own width and height go in as the size to fit, and of the result just the corner
    // is used. With a frame at left 1900 and an answer of left 1520, the shift is -380 and the
    // dialog moves by that much.
    const WindowRect placed =
        fitOnScreen({frame.x(), frame.y(), frame.width(), frame.height()},
                    ui::freeScreenAreaAt(frame.topLeft()), frame.width(), frame.height());
    // Moved by the shift alone: a hidden dialog's pos() leaves out the frame, a shown one's
    // includes it, and a dialog already on the screen stays exactly where it is.
    const QPoint shift = QPoint(placed.left, placed.top) - frame.topLeft();
    if (!shift.isNull()) move(pos() + shift);
}

void OptionsDialog::fill(const OptionsForm& form) {
    // Sets the stored position unchecked; showOptions() calls keepOnScreen() afterwards to correct
    // it.
    move(form.left, form.top);
    const std::pair<QCheckBox*, bool> checks[] = {{m_advancedMenu, form.advancedMenu},
                                                  {m_highLight, form.highLight},
                                                  {m_autostrip, form.autostrip},
                                                  {m_stripOnAdd, form.stripOnAdd},
                                                  {m_horzBars, form.horzBars},
                                                  {m_registerTmr, form.registerTMR},
                                                  {m_backup, form.backup},
                                                  {m_emuQuotes, form.emuQuotes},
                                                  {m_emuDosName, form.emuDosName},
                                                  {m_askBeforeFlash, form.askBeforeFlash},
                                                  {m_keepSaves, form.keepSaves},
                                                  {m_writeOnlyChanged, form.writeOnlyChanged}};
    // Boxes whose state differs from the form emit toggled here. The handlers then write the value
    // just loaded, and their hooks run.
    for (const auto& [check, on] : checks) check->setChecked(on);
    // The user-port text goes in before the radio buttons, so that checking "User:" here uses
    // the stored address rather than whatever the field held before.
    m_userPort->setText(form.userPort);
    // With m_filled still false the text above caused no port action, so the port is acted on here
    // at most once, and not at all if the right radio button is already checked.
    checkScanMethod(form.scanMethod);
    m_interval->setText(form.scanInterval);
    m_foreColor->setText(form.menuForeColor);
    m_backColor->setText(form.menuBackColor);
    m_emulator->setText(form.emulator);
    m_tempDir->setText(form.tempDir);
    // The emulator's start folder has no control of its own. It travels through this member from
    // fill() to collect(), and browseEmulator() may change it in between.
    m_emuDefPath = form.emuDefPath;
}

// A method without a radio button leaves them all unchecked instead of choosing one for the user.
void OptionsDialog::checkScanMethod(int method) {
    if (QAbstractButton* radio = m_methods->button(method)) {
        radio->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // loop. The toggles it sends are all "off", which the handler in connectWidgets() ignores.
    m_methods->setExclusive(false);
    for (QRadioButton* radio : m_methodRadios) radio->setChecked(false);
    m_methods->setExclusive(true);
}

OptionsForm OptionsDialog::collect() const {
    OptionsForm form;
    form.advancedMenu = m_advancedMenu->isChecked();
    form.highLight = m_highLight->isChecked();
    form.autostrip = m_autostrip->isChecked();
    form.stripOnAdd = m_stripOnAdd->isChecked();
    form.horzBars = m_horzBars->isChecked();
    form.registerTMR = m_registerTmr->isChecked();
    form.backup = m_backup->isChecked();
    form.emuQuotes = m_emuQuotes->isChecked();
    form.emuDosName = m_emuDosName->isChecked();
    form.askBeforeFlash = m_askBeforeFlash->isChecked();
    form.keepSaves = m_keepSaves->isChecked();
    form.writeOnlyChanged = m_writeOnlyChanged->isChecked();
    // With no radio button checked checkedId() is -1, which becomes method 0. A stored 0 thus
    // leaves the radio buttons blank and comes back as 0.
    form.scanMethod = std::max(0, m_methods->checkedId());
    form.userPort = m_userPort->text();
    form.scanInterval = m_interval->text();
    form.menuForeColor = m_foreColor->text();
    form.menuBackColor = m_backColor->text();
    form.emulator = m_emulator->text();
    form.tempDir = m_tempDir->text();
    form.emuDefPath = m_emuDefPath;
    // pos() and move() mean the same point of a top-level window, so these two values can go
    // straight into fill() at the next opening.
    form.top = pos().y();
    form.left = pos().x();
    return form;
}

void OptionsDialog::portAction(int method) {
    // Noted before acting, so that a cancel knows the link was changed and puts the old base back.
    m_portTouched = true;
    runPortAction(method, m_userPort->text(), m_services.link);
}

void OptionsDialog::userPortEdited() {
    // Texts set by fill() and undoAtOnceActions() are not the user's edits; acting on them would
    // select "User:" against the stored method.
    if (!m_filled) return;
    QRadioButton* user = m_methodRadios[3];
    if (!user->isChecked()) {
        // Checked quietly: the one port action below covers it.
        const QSignalBlocker quiet(m_methods);
        user->setChecked(true);
    }
    // The number is the id of "User:", index 3 counted from a first id of 1. This runs at each
    // change of the text: typing $378 into an empty field acts four times, on $, $3, $37 and $378.
    portAction(4);
}

// Leaving the field and pressing OK both end up here. The outcome is also kept in m_intervalValid,
// which intervalValid() reports.
bool OptionsDialog::checkInterval() {
    m_intervalValid = true;
    const IntervalCheck result = checkScanInterval(m_interval->text());
    if (result == IntervalCheck::Valid) return true;
    m_intervalValid = false;
    // The message box takes the focus and runs its own event loop. While this flag is set, neither
    // a focus change nor a check already queued can open a second message on top.
    m_checking = true;
    m_services.messages.show(kMessageTitle, intervalCheckMessage(result), MessageIcon::Error,
                             MessageButtons::Ok);
    m_checking = false;
    m_interval->setFocus();
    return false;
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_interval && event->type() == QEvent::FocusOut && !m_checking) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only moving to another control of the dialog counts as leaving the field; switching
        // windows does not. The check waits for the click that moved the focus to finish.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this] {
                if (isVisible() && !m_checking) checkInterval();
            });
    }
    // The event is watched, not consumed; the line edit needs its FocusOut to finish its own focus
    // handling.
    return QDialog::eventFilter(watched, event);
}

bool OptionsDialog::checkColours() {
    for (QLineEdit* field : {m_foreColor, m_backColor}) {
        // Text that is merely unfinished counts as wrong here, although the validator lets it
        // stand while typing. The loop stops at the first bad field, so there is one message at a
        // time.
        if (menuColourTextState(field->text()) == ColourTextState::Colour) continue;
        m_checking = true;
        m_services.messages.show(kMessageTitle, kNoColourMessage, MessageIcon::Error,
                                 MessageButtons::Ok);
        m_checking = false;
        field->setFocus();
        field->selectAll();
        return false;
    }
    return true;
}

// Colours under which the menu's text would not read are refused like an invalid interval.
bool OptionsDialog::checkMenuColours() {
    // Compares the two texts as a pair, which makes sense once both are colours; confirmOk()
    // therefore runs checkColours() first. An empty answer means there is no objection.
    const QString problem = palette::MenuColoursProblem(m_foreColor->text(), m_backColor->text());
    if (problem.isEmpty()) return true;
    m_checking = true;
    m_services.messages.show(kMessageTitle, problem, MessageIcon::Error, MessageButtons::Ok);
    m_checking = false;
    m_foreColor->setFocus();
    return false;
}

void OptionsDialog::confirmOk() {
    // The order matters and the first failure ends the chain: the user sees one message, the
    // dialog stays open and nothing has been taken over.
    if (!checkInterval() || !checkColours() || !checkMenuColours()) return;
    m_closing = true;
    // Hiding is enough, since hideEvent() takes the values over while m_takeOver is still true.
    hide();
}

void OptionsDialog::reject() {
    // With no session running there is nothing to undo, and the snapshots may be stale.
    if (!m_open) return QDialog::reject();
    m_closing = true;
    // Must be set before QDialog::reject(), which hides the dialog and so runs hideEvent(), where
    // the flag is read.
    m_takeOver = false;
    // Comes before the hiding as well, so the settings and the port are back in place before
    // hideEvent() unlocks the main window and allows polling.
    undoAtOnceActions();
    QDialog::reject();
}

void OptionsDialog::undoAtOnceActions() {
    Settings& settings = m_services.settings;
    // The blockers last until the function returns. Without them the toggled handlers would write
    // the settings and run the hooks themselves, and the comparisons below would find no
    // difference.
    const QSignalBlocker quietHighLight(m_highLight);
    const QSignalBlocker quietAutostrip(m_autostrip);
    const QSignalBlocker quietHorzBars(m_horzBars);
    m_highLight->setChecked(m_before.HighLight);
    m_autostrip->setChecked(m_before.Autostrip);
    m_horzBars->setChecked(m_before.HorzBars);
    // Example: highlighting was on at the opening and was switched off. The box went back on
    // silently above; here the setting becomes true again and the grid is repainted once. An
    // unchanged setting runs no hook.
    if (settings.HighLight != m_before.HighLight) {
        settings.HighLight = m_before.HighLight;
        run(m_services.hooks.repaintLibraryGrid);
    }
    if (settings.Autostrip != m_before.Autostrip) {
        settings.Autostrip = m_before.Autostrip;
        run(m_services.hooks.setAutostripEnabled, settings.Autostrip);
    }
    if (settings.HorzBars != m_before.HorzBars) {
        settings.HorzBars = m_before.HorzBars;
        run(m_services.hooks.setHorizontalScrollBars, settings.HorzBars);
    }
    // The radio buttons and the user port go back quietly; the device is looked for again
    // where it was before, by the method the settings still hold.
    {
        const QSignalBlocker quietMethods(m_methods);
        // Two guards are needed: the blocker silences the radio buttons' group, while this flag
        // stops the text field, whose own signal is not blocked, from reaching userPortEdited().
        m_filled = false;
        m_userPort->setText(m_before.UserPort);
        checkScanMethod(formFromSettings(m_before).scanMethod);
        m_filled = true;
    }
    // Skipped if no port action ran in this session, so a device that was already found is not
    // forgotten for nothing.
    if (m_portTouched) {
        m_services.link.forgetDevice();
        m_services.link.io().setBase(m_baseBefore);
    }
}

void OptionsDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A hide outside a session changes nothing. Clearing the flag next makes sure that one opening
    // is concluded once.
    if (!m_open) return;
    m_open = false;
    Settings& settings = m_services.settings;
    if (m_takeOver) {
        // The controls keep their values while hidden, so they can still be read. The interval
        // handed on is the one now in the settings, not the text from the field.
        takeOverForm(collect(), settings);
        run(m_services.hooks.setScanInterval, settings.ScanInterval);
    } else {
        // Where the dialog stood is no choice to cancel; the next opening comes up there.
        settings.OptionsTop = pos().y();
        settings.OptionsLeft = pos().x();
    }
    // Both OK and cancel pass here, which pairs this with the locking in showOptions(). Polling is
    // allowed again after the settings are final.
    m_services.state.pollingAllowed = true;
    run(m_services.hooks.unlockControls);
}

void OptionsDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // This event comes for gaining and for losing the activation; just the loss matters here.
    if (event->type() != QEvent::ActivationChange || isActiveWindow()) return;
    // A message box or file dialog of our own takes the activation too; it must stay above.
    if (!m_closing && isVisible() && !QApplication::activeModalWidget()) raise();
    // The flag covers a single loss of activation, the one caused by closing. showOptions() clears
    // it too, in case that event did not come.
    m_closing = false;
}

// Changes the two texts and nothing else; the swatches follow through textChanged, and the
// settings wait for OK.
void OptionsDialog::applyPreset(MenuColourPreset preset) {
    const MenuColours colours = menuColourPreset(preset);
    m_foreColor->setText(colours.fore);
    m_backColor->setText(colours.back);
}

void OptionsDialog::pickColour(QLineEdit* field, const QString& title) {
    QColorDialog chooser(this);
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    chooser.setWindowTitle(title);
    // If the field holds no colour, the chooser keeps its own starting colour.
    if (const std::optional<std::array<int, 3>> rgb = menuColourToRgb(field->text()))
        chooser.setCurrentColor(QColor((*rgb)[0], (*rgb)[1], (*rgb)[2]));
    if (chooser.exec() != QDialog::Accepted) return;
    const QColor chosen = chooser.selectedColor();
    // The field's notation has 32 steps per channel against the chooser's 256, so the shade that
    // ends up in the field can differ slightly from the one picked.
    field->setText(menuColourFromRgb(chosen.red(), chosen.green(), chosen.blue()));
}

void OptionsDialog::browseEmulator() {
    FileDialogRequest request;
    request.filter = kEmulatorFilter;
    request.startDir = m_emuDefPath;
    request.folderMustExist = true;
    request.fileMustExist = true;
    const std::optional<QString> chosen = m_services.files.openFile(request);
    if (!chosen) return;
    m_emulator->setText(*chosen);
    // The next browse starts where this program was found: /opt/emu/run gives /opt/emu. The
    // settings learn of it at OK; after a cancel the next fill() brings the stored folder back.
    m_emuDefPath = QFileInfo(*chosen).absolutePath();
}

void OptionsDialog::browseTempDir() {
    const std::optional<QString> chosen =
        m_services.files.chooseFolder(QStringLiteral("Select a Temp-Dir"), m_tempDir->text());
    // Without a choice the field keeps its text, which also served as the starting folder.
    if (chosen) m_tempDir->setText(*chosen);
}

void OptionsDialog::clearRegistryAndExit() {
    const MessageResult answer =
        m_services.messages.show(kMessageTitle, QStringLiteral("Are you sure ?"),
                                 MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageResult::Yes) return;
    // Both flags are set before the hooks run. This one asks for the settings not to be saved on
    // exit, which would bring back what is being cleared.
    m_services.state.skipSettingsSave = true;
    // Ends the session without a conclusion: if quitting hides the dialog, hideEvent() returns
    // early, so no form is taken over, polling stays off and the main window stays locked.
    m_open = false;
    run(m_services.hooks.clearRegistry);
    run(m_services.hooks.quitApplication);
}

}  // namespace talvik::ui::options
