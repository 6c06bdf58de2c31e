#pragma once

#include "app/OptionsForm.h"
#include "ui/options/OptionsDialogServices.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace talvik::ui {

// "TALVIK Options": edits the settings in memory while the main window's long operations are
// locked and the X-Changer scan rests. Left only through "OK" (values taken over) or through
// "Clear registry and exit".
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
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape does not leave the dialog: there is nothing to cancel to.
    void reject() override {}

private:
    void createWidgets();
    void connectWidgets();
    QGroupBox* createXChangerGroup();
    QGroupBox* createMultiRomGroup();
    QGroupBox* createInterfaceGroup();
    QGroupBox* createEmulatorGroup();
    QGroupBox* createDeinstallGroup();

    void fill(const OptionsForm& form);
    OptionsForm collect() const;
    void checkScanMethod(int method);
    void userPortEdited();
    bool checkInterval();
    bool checkMenuColours();
    void confirmOk();
    void browseEmulator();
    void browseTempDir();
    void applyPreset(MenuColourPreset preset);
    void clearRegistryAndExit();

    OptionsDialogServices m_services;
    QString m_emuDefPath;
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
    QCheckBox* m_advancedMenu = nullptr;
    QLineEdit* m_foreColor = nullptr;
    QLineEdit* m_backColor = nullptr;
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

}  // namespace talvik::ui
