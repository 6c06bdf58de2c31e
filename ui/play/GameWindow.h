#pragma once

#include "play/FrameClock.h"
#include "play/GameBoy.h"
#include "play/KeyMap.h"
#include "play/PlayPreferences.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QToolButton;

namespace talvik {
class FileDialogPort;
class Log;
}  // namespace talvik

namespace talvik::ui::play {

class GameAudio;
class ScreenView;

// What a game window plays: an image (a MultiROM or a single ROM), the name it goes by, and
// the identity under which the preview keeps its SRAM.
struct GameCartridge {
    QByteArray image;
    QString name;
    QString saveIdentity;
};

// What the window needs of the program.
struct GameWindowServices {
    QString programDir;  // with its trailing separator
    FileDialogPort& dialogs;
    Log& log;
    // The folder the SRAM tab's dialogs start in, which "Export save" shares.
    std::function<QString()> sramDir;
    std::function<void(const QString&)> setSramDir;
};

// The preview: the Game Boy running the cartridge at the console's 59.7 frames a second, its
// screen enlarged by whole factors, its buttons on keys shown below it, its sound through the
// default output, with pause, reset (power off and on: back to the menu), mute, the console
// (Game Boy Color or Game Boy), "Export save" and the keys dialog. The SRAM is kept for the
// next run whenever the power goes off: reset, another console, closing the window.
class GameWindow final : public QWidget {
public:
    // Nothing, with `error` set, when the image is no Game Boy ROM.
    static GameWindow* create(GameWindowServices services, GameCartridge cartridge, QWidget* parent,
                              QString* error);
    ~GameWindow() override;

    const GameCartridge& cartridge() const { return m_cartridge; }
    talvik::play::GameBoy& gameBoy() { return *m_gameBoy; }
    ScreenView& screenView() { return *m_screen; }
    const talvik::play::PlayPreferences& preferences() const { return m_preferences; }
    bool paused() const { return !m_timer.isActive(); }

    void setPaused(bool paused);
    void reset();
    void setModel(talvik::play::Model model);
    void setMuted(bool muted);
    void exportSave();
    void changeKeys();
    void setKeys(const talvik::play::KeyMap& keys);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    GameWindow(GameWindowServices services, GameCartridge cartridge, QWidget* parent);
    bool power(talvik::play::Model model, const QByteArray& save, QString* error);
    void buildWidgets();
    void fitToScreen();
    void connectWidgets();
    void tick();
    void scheduleNextFrame();
    void letGoOfKeys();
    void storeSave();
    void storePreferences();
    void refreshControls();
    void refreshLegend();
    void tell(const QString& message);

    GameWindowServices m_services;
    GameCartridge m_cartridge;
    QString m_preferencesPath;
    talvik::play::PlayPreferences m_preferences;
    std::unique_ptr<talvik::play::GameBoy> m_gameBoy;
    talvik::play::HeldButtons m_held;
    talvik::play::FrameClock m_clock{talvik::play::GameBoy::kFramesPerSecond};
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::vector<std::int16_t> m_audioBuffer;

    ScreenView* m_screen = nullptr;
    GameAudio* m_audio = nullptr;
    QToolButton* m_pause = nullptr;
    QToolButton* m_reset = nullptr;
    QToolButton* m_mute = nullptr;
    QComboBox* m_model = nullptr;
    QToolButton* m_export = nullptr;
    QToolButton* m_keys = nullptr;
    QLabel* m_legend = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace talvik::ui::play
