#pragma once

#include "options/OptionsForm.h"
#include "ui/options/OptionsDialogServices.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace talvik::ui::options {

// "TALVIK Options": edits the settings in memory while the main window's long operations are
// locked and the X-Changer scan rests. Left through "OK" (values taken over), through Escape or
// the title bar's close (nothing taken over, and what the controls did at once is undone), or
// through "Clear registry and exit".
class OptionsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit OptionsDialog(OptionsDialogServices services, QWidget* parent = nullptr);

    // The main window's "Options" button: lock, fill, show.
    void showOptions();

    bool filled() const { return m_filled; }
    bool intervalValid() const { return m_intervalValid; }

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape and the title bar's close: cancel.
    void reject() override;

private:
    void createWidgets();
    void connectWidgets();
    QGroupBox* createXChangerGroup();
    QGroupBox* createMultiRomGroup();
    QGroupBox* createInterfaceGroup();
    QGroupBox* createEmulatorGroup();
    QGroupBox* createDeinstallGroup();

    void fill(const talvik::options::OptionsForm& form);
    // Moves the dialog from its stored place as far as it takes to lie wholly on the screen.
    void keepOnScreen();
    talvik::options::OptionsForm collect() const;
    void checkScanMethod(int method);
    void portAction(int method);
    void userPortEdited();
    bool checkInterval();
    // Each field a menu colour at all, then the two readable on each other.
    bool checkColours();
    bool checkMenuColours();
    void confirmOk();
    void undoAtOnceActions();
    void pickColour(QLineEdit* field, const QString& title);
    void browseEmulator();
    void browseTempDir();
    void applyPreset(talvik::options::MenuColourPreset preset);
    void clearRegistryAndExit();

    OptionsDialogServices m_services;
    QString m_emuDefPath;
    // What a cancel goes back to: the settings and the port base at the opening.
    Settings m_before;
    std::uint16_t m_baseBefore = 0;
    bool m_portTouched = false;
    bool m_takeOver = true;
    bool m_open = false;
    bool m_filled = true;
    bool m_closing = false;
    bool m_intervalValid = true;
    bool m_checking = false;

    QButtonGroup* m_methods = nullptr;
    std::array<QRadioButton*, 5> m_methodRadios{};
    QLineEdit* m_userPort = nullptr;
    QLineEdit* m_interval = nullptr;
    QCheckBox* m_askBeforeFlash = nullptr;
    QCheckBox* m_keepSaves = nullptr;
    QCheckBox* m_writeOnlyChanged = nullptr;
    QCheckBox* m_advancedMenu = nullptr;
    QLineEdit* m_foreColor = nullptr;
    QLineEdit* m_backColor = nullptr;
    QToolButton* m_forePick = nullptr;
    QToolButton* m_backPick = nullptr;
    QPushButton* m_standardColors = nullptr;
    QPushButton* m_c64Colors = nullptr;
    QCheckBox* m_highLight = nullptr;
    QCheckBox* m_autostrip = nullptr;
    QCheckBox* m_stripOnAdd = nullptr;
    QCheckBox* m_horzBars = nullptr;
    QCheckBox* m_registerTmr = nullptr;
    QCheckBox* m_backup = nullptr;
    QLineEdit* m_tempDir = nullptr;
    QPushButton* m_browseTempDir = nullptr;
    QLineEdit* m_emulator = nullptr;
    QPushButton* m_browseEmulator = nullptr;
    QCheckBox* m_emuQuotes = nullptr;
    QCheckBox* m_emuDosName = nullptr;
    QPushButton* m_clearRegistry = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace talvik::ui::options
