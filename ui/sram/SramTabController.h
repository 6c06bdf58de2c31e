#pragma once

#include <QObject>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QTableView;
class QWidget;

namespace talvik {
class FileDialogPort;
namespace sram {
class SramManager;
}
}  // namespace talvik

namespace talvik::ui::sram {

class SramGridModel;

// The plain widgets of the "SRAM" tab, made by the main window.
struct SramTabWidgets {
    QTableView& grid;           // StringGrid2
    QAbstractButton& sramToPc;  // "Transfer SRAM from selected game to PC"
    QAbstractButton& pcToSram;  // "Transfer SRAM-file from PC to selected game."
    QLabel& status;             // the status pane
    QMenu& menu;                // the SRAM menu, and its three actions
    QAction& loadMarked;
    QAction& saveMarked;
    QAction& reanalyse;
};

// Drives the SRAM tab's widgets from the SRAM manager: the grid shows its rows, the pane its
// status lines, and the buttons and the grid's menu call its commands with the selected row.
// Like the grid it stands for, the tab always has one selected row, row 1 unless the user chose
// another that still exists. The grid owns the controller; the manager outlives the widgets.
class SramTabController final : public QObject {
    Q_OBJECT
public:
    // The files of the transfers are chosen in `dialogs`.
    SramTabController(SramTabWidgets widgets, talvik::sram::SramManager& manager,
                      FileDialogPort& dialogs);

    // The selected grid row, 1 upward.
    int selectedRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepSelection();
    void selectRow(int row);
    void showMenu(const QPoint& at);

    SramTabWidgets m_widgets;
    // Kept from the start: the grid's children, the viewport among them, are destroyed once the
    // grid is no longer a table view, and the filter still sees their last events.
    QWidget* m_viewport;
    talvik::sram::SramManager& m_manager;
    FileDialogPort& m_dialogs;
    SramGridModel* m_model;
    int m_row = 1;
};

}  // namespace talvik::ui::sram
