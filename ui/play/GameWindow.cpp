/*
 * Runs a cartridge in a GameBoy object and shows its picture, sound and controls in a window of
 * its own. create() powers the machine first and builds the widgets after that; from then on a
 * single-shot timer drives tick(), which runs the frames that are due, plays their sound, shows
 * the last picture and sets the timer again. Keys go through m_held, whose mask is handed to the
 * machine after each change. The cartridge's save is stored on reset, on a change of console and
 * when the window is destroyed, and the preferences as soon as they change.
 */
#include "ui/play/GameWindow.h"

#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "play/PreviewSaves.h"
#include "play/SaveExport.h"
#include "sram/SramTransfer.h"
#include "ui/play/GameAudio.h"
#include "ui/play/KeyMapDialog.h"
#include "ui/play/KeyNames.h"
#include "ui/play/ScreenView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace talvik::ui::play {

namespace {

// Enough for the sound of the few frames one tick may run.
constexpr int kAudioFramesPerRead = 4096;
// The title at 0x134 is looked at this often, not on every frame.
constexpr std::uint64_t kTitleEveryFrames = 15;
constexpr std::int64_t kNsPerMs = 1000000;

// The button belongs to the parent given; `name` is the object name, not the visible text.
QToolButton* controlButton(QWidget* parent, const char* name, const QString& text,
                           QStyle::StandardPixmap icon, bool checkable) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setCheckable(checkable);
    // The keyboard belongs to the game: no control takes the focus from it.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// Returns null and fills `error` if the machine cannot be created. Power comes first because
// refreshControls() and tick() use m_gameBoy without checking it. Deleting the window after a
// failure leaves the kept save untouched, as storeSave() returns while there is no machine. The
// widgets must be complete before setPaused(), which uses the audio output and the pause button.
GameWindow* GameWindow::create(GameWindowServices services, GameCartridge cartridge,
                               QWidget* parent, QString* error) {
    auto* window = new GameWindow(std::move(services), std::move(cartridge), parent);
    const QByteArray kept = talvik::play::PreviewSaves(window->m_services.programDir)
                                .load(window->m_cartridge.saveIdentity);
    if (!window->power(window->m_preferences.model, kept, error)) {
        delete window;
        return nullptr;
    }
    window->buildWidgets();
    window->connectWidgets();
    window->fitToScreen();
    window->refreshControls();
    window->setPaused(false);
    return window;
}

// The audio buffer holds 8192 values, a left and a right one for each of 4096 pairs. The window
// deletes itself when closed, so a pointer to it is no longer valid after that.
GameWindow::GameWindow(GameWindowServices services, GameCartridge cartridge, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_services(std::move(services)),
      m_cartridge(std::move(cartridge)),
      m_preferencesPath(talvik::play::preferencesPath(m_services.programDir)),
      m_preferences(talvik::play::loadPreferences(m_preferencesPath)),
      m_audioBuffer(std::size_t(2 * kAudioFramesPerRead)) {
    setObjectName(QStringLiteral("GameWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Play ") + m_cartridge.name);
    setFocusPolicy(Qt::StrongFocus);
    // Each tick sets the time of the next one, so ticks cannot pile up when one takes long.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

GameWindow::~GameWindow() {
    m_timer.stop();
    storeSave();
}

// Builds the new machine completely before replacing the old one, so after a failure the running
// game goes on unchanged. The new machine also gets the keys held at this moment; otherwise a
// button still down would count as released until the next key event.
bool GameWindow::power(talvik::play::Model model, const QByteArray& save, QString* error) {
    auto gameBoy = talvik::play::GameBoy::create(m_cartridge.image, model, save, error);
    if (!gameBoy) return false;
    gameBoy->setAudioRate(GameAudio::kSampleRate);
    gameBoy->setKeys(m_held.mask());
    m_gameBoy = std::move(gameBoy);
    return true;
}

void GameWindow::buildWidgets() {
    auto* layout = new QVBoxLayout(this);
    m_screen = new ScreenView(this);
    m_screen->setObjectName(QStringLiteral("GameScreen"));
    layout->addWidget(m_screen, 1);

    auto* row = new QHBoxLayout;
    m_pause =
        controlButton(this, "PauseButton", QStringLiteral("Pause"), QStyle::SP_MediaPause, true);
    m_reset = controlButton(this, "ResetButton", QStringLiteral("Reset"), QStyle::SP_BrowserReload,
                            false);
    m_reset->setToolTip(QStringLiteral("Power off and on: back to the menu"));
    m_mute = controlButton(this, "MuteButton", QStringLiteral("Mute"), QStyle::SP_MediaVolumeMuted,
                           true);
    m_model = new QComboBox(this);
    m_model->setObjectName(QStringLiteral("ModelBox"));
    m_model->setFocusPolicy(Qt::NoFocus);
    // The model is stored as the entry's data, so the handler and refreshControls() do not depend
    // on the order or the wording of the entries.
    m_model->addItem(QStringLiteral("Game Boy Color"), int(talvik::play::Model::Cgb));
    m_model->addItem(QStringLiteral("Game Boy"), int(talvik::play::Model::Dmg));
    m_model->setToolTip(QStringLiteral("The console: another one starts the cartridge again"));
    m_export = controlButton(this, "ExportSaveButton", QStringLiteral("Export save..."),
                             QStyle::SP_DialogSaveButton, false);
    m_export->setToolTip(
        QStringLiteral("Write the running game's save to a file the SRAM tab can load onto the "
                       "cartridge"));
    m_keys = controlButton(this, "KeysButton", QStringLiteral("Keys..."),
                           QStyle::SP_FileDialogDetailedView, false);
    for (QWidget* control : std::initializer_list<QWidget*>{m_pause, m_reset, m_mute, m_model})
        row->addWidget(control);
    row->addStretch(1);
    row->addWidget(m_export);
    row->addWidget(m_keys);
    layout->addLayout(row);

    m_legend = new QLabel(this);
    m_legend->setObjectName(QStringLiteral("KeyLegend"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("GameStatus"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("GameMessage"));
    m_message->setWordWrap(true);
    layout->addWidget(m_legend);
    layout->addWidget(m_status);
    layout->addWidget(m_message);

    m_audio = new GameAudio(this);
    // Set directly, because the mute button is not connected yet and refreshControls() comes
    // later.
    m_audio->setMuted(m_preferences.muted);
    refreshLegend();
}

void GameWindow::fitToScreen() {
    // A new window is made no larger than two thirds of the screen, which would cut a
    // three-times screen to two times on many displays; the largest whole enlargement that
    // fits is asked for instead.
    const QSize room = screen() ? screen()->availableGeometry().size() : QSize();
    // Tries each scale from the largest down and stops at the first that fits. The height may fill
    // nine tenths of the room, so with 1000 pixels available the window may ask for 900. Scale 1
    // is taken even if it does not fit, and without a known screen the largest scale is kept.
    for (int scale = ScreenView::kLargestStartScale; scale >= 1; --scale) {
        m_screen->setStartScale(scale);
        // The layout must be worked out again first, or sizeHint() could still answer for the
        // previous scale.
        layout()->activate();
        const QSize wanted = sizeHint();
        if (!room.isValid() || scale == 1 ||
            (wanted.width() <= room.width() && wanted.height() <= room.height() * 9 / 10))
            break;
    }
    resize(sizeHint());
}

void GameWindow::connectWidgets() {
    // toggled also fires when the code calls setChecked(), so setPaused() and setMuted() are
    // entered again from their own buttons and have to cope with a state that is already set.
    connect(m_pause, &QToolButton::toggled, this, [this](bool on) { setPaused(on); });
    connect(m_reset, &QToolButton::clicked, this, [this] { reset(); });
    connect(m_mute, &QToolButton::toggled, this, [this](bool on) { setMuted(on); });
    connect(m_model, &QComboBox::activated, this,
            [this](int index) { setModel(talvik::play::Model(m_model->itemData(index).toInt())); });
    connect(m_export, &QToolButton::clicked, this, [this] { exportSave(); });
    connect(m_keys, &QToolButton::clicked, this, [this] { changeKeys(); });
}

// Safe to call with the state already in force: an active timer means the game is running, and
// then only the button is brought into line. The setChecked() at the end may call this method once
// more through the toggled signal; that second call finds the button already right and ends there.
void GameWindow::setPaused(bool paused) {
    if (paused) {
        m_timer.stop();
        m_audio->suspend();
    } else if (!m_timer.isActive()) {
        m_audio->resume();
        // Stopwatch and frame clock both begin again at zero, so the time spent paused does not
        // count as frames to catch up on.
        m_elapsed.start();
        m_clock.start(0);
        scheduleNextFrame();
    }
    m_pause->setChecked(paused);
}

// When the window falls behind, several frames can be due at once. Each one is run and heard, but
// only the last is drawn.
void GameWindow::tick() {
    const int due = m_clock.takeDue(m_elapsed.nsecsElapsed());
    for (int i = 0; i < due; ++i) {
        m_gameBoy->runFrame();
        // Read after every frame, so the buffer need only hold the sound of one. At 48000 pairs a
        // second and about 60 frames, that is some 800 pairs.
        const int frames = m_gameBoy->readAudio(m_audioBuffer.data(), kAudioFramesPerRead);
        m_audio->play(m_audioBuffer.data(), frames);
    }
    if (due > 0) {
        m_screen->showFrame(m_gameBoy->frame());
        // True if a multiple of 15 was passed in this tick, even when several frames ran. With 2
        // frames run and the count now at 16, the remainder 1 is below 2, so frame 15 was among
        // them; testing for a remainder of 0 would have missed it.
        if (m_gameBoy->framesRun() % kTitleEveryFrames < std::uint64_t(due)) refreshControls();
    }
    scheduleNextFrame();
}

// The wait is rounded up to whole milliseconds, so the timer does not fire just before the frame
// is due: 16200000 ns become 17 ms. A frame that is already late gives 0, and the tick follows as
// soon as the event loop is free.
void GameWindow::scheduleNextFrame() {
    const std::int64_t wait = m_clock.nextDueNs() - m_elapsed.nsecsElapsed();
    m_timer.start(int(std::max<std::int64_t>(0, (wait + kNsPerMs - 1) / kNsPerMs)));
}

// Keeps the same machine object, unlike setModel(). The save written is the one the machine holds
// after the power cycle.
void GameWindow::reset() {
    m_gameBoy->powerCycle();
    storeSave();
    refreshControls();
}

void GameWindow::setModel(talvik::play::Model model) {
    // The box reports a choice even if the same entry is picked again; that must not restart the
    // game.
    if (model == m_gameBoy->model()) return;
    storeSave();
    QString error;
    // The same cartridge in the other console: its SRAM goes with it.
    if (!power(model, m_gameBoy->save(), &error)) {
        tell(error);
        return;
    }
    // The preference changes only once the new console is running, so a console that failed to
    // start is not chosen at the next opening.
    m_preferences.model = model;
    storePreferences();
    refreshControls();
}

// The output is set first and in every case. The comparison then keeps refreshControls(), whose
// setChecked() can lead here, from writing the preferences file again without a change.
void GameWindow::setMuted(bool muted) {
    m_audio->setMuted(muted);
    if (m_preferences.muted == muted) return;
    m_preferences.muted = muted;
    storePreferences();
}

void GameWindow::exportSave() {
    // The button's state is renewed only every few frames, so it can lag behind the game; the
    // condition is checked again here.
    if (!m_gameBoy->hasGameSave()) return;
    const std::optional<QString> path =
        m_services.dialogs.saveFile(talvik::sram::SramTransfer::saveRequest(m_services.sramDir()));
    if (!path) return;
    QString error;
    const QString title = m_gameBoy->title();
    if (!talvik::play::exportGameSave(*m_gameBoy, *path, &error)) {
        tell(QStringLiteral("ERROR: The save of \"") + title +
             QStringLiteral("\" could not be exported: ") + error);
        return;
    }
    // Reached only after a successful export, so cancelling the dialog or a failed write leaves
    // the remembered folder as it was.
    m_services.setSramDir(QFileInfo(*path).absolutePath());
    tell(talvik::play::saveSizeText(m_gameBoy->gameSave().size()) + QStringLiteral(" SRAM of \"") +
         title + QStringLiteral("\" exported to \"") + QFileInfo(*path).fileName() +
         QStringLiteral("\"."));
}

// Keys are let go first because their release would go to the dialog and never arrive here. The
// timer is not stopped, so the game goes on while the dialog is open. Cancelling leaves the key
// map alone.
void GameWindow::changeKeys() {
    letGoOfKeys();
    KeyMapDialog dialog(m_preferences.keys, this);
    if (dialog.exec() == QDialog::Accepted) setKeys(dialog.keys());
}

void GameWindow::setKeys(const talvik::play::KeyMap& keys) {
    // Must come before the map changes: a key pressed under the old map might belong to another
    // button or to none in the new one, and its release would leave the old button down.
    letGoOfKeys();
    m_preferences.keys = keys;
    storePreferences();
    refreshLegend();
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    // A key without a button in the map goes to the base class, so it can still serve the parent
    // or a shortcut.
    if (!m_held.press(m_preferences.keys, event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_gameBoy->setKeys(m_held.mask());
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    // While a key is held down, the system may send repeated releases and presses. Taking those
    // releases as real would make the button flicker in the game.
    if (event->isAutoRepeat()) return;
    if (!m_held.release(m_preferences.keys, event->key())) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_gameBoy->setKeys(m_held.mask());
}

void GameWindow::changeEvent(QEvent* event) {
    // Keys let go of in another window would otherwise stay down here.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) letGoOfKeys();
    QWidget::changeEvent(event);
}

// Stops time and sound at once. The save is left to the destructor, which runs because the window
// is deleted on closing.
void GameWindow::closeEvent(QCloseEvent* event) {
    m_timer.stop();
    m_audio->suspend();
    QWidget::closeEvent(event);
}

// Both sides are cleared together: emptying m_held alone would leave the machine with the old mask
// until the next key event.
void GameWindow::letGoOfKeys() {
    m_held.clear();
    m_gameBoy->setKeys(0);
}

// A failure goes only to the log, since this also runs in the destructor, when there may be no
// window left to show it in.
void GameWindow::storeSave() {
    if (!m_gameBoy) return;
    QString error;
    if (!talvik::play::PreviewSaves(m_services.programDir)
             .store(m_cartridge.saveIdentity, m_gameBoy->save(), &error))
        m_services.log.append(QStringLiteral("WARNING: The preview's save could not be kept: ") +
                              error);
}

void GameWindow::storePreferences() {
    QString error;
    if (!talvik::play::storePreferences(m_preferencesPath, m_preferences, &error))
        m_services.log.append(
            QStringLiteral("WARNING: The game window's keys and console could not be kept: ") +
            error);
}

// Called after a restart and now and then from tick(), because the title and the presence of a
// save can change while the game runs. setCurrentIndex() does not emit activated, so showing the
// model does not call setModel().
void GameWindow::refreshControls() {
    m_status->setText(
        QStringLiteral("Running: ") + m_gameBoy->title() +
        (m_audio->available() ? QString() : QStringLiteral(" (no sound output: silent)")));
    m_model->setCurrentIndex(m_model->findData(int(m_gameBoy->model())));
    m_mute->setChecked(m_preferences.muted);
    m_export->setEnabled(m_gameBoy->hasGameSave());
}

void GameWindow::refreshLegend() {
    m_legend->setText(keyLegend(m_preferences.keys));
}

// The label keeps the latest message until the next one replaces it; the log keeps them all.
void GameWindow::tell(const QString& message) {
    m_message->setText(message);
    m_services.log.append(message);
}

}  // namespace talvik::ui::play
