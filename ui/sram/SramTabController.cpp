/*
 * Connects the grid, the buttons and the menu with the manager through m_row, the selected row
 * counted from 1. Row changes made in the view reach m_row by the currentRowChanged slot, those
 * made here by selectRow(), and a transfer reads it when it is triggered. The model has to be set
 * before the selection signal is connected, because setModel() gives the grid a new selection
 * model.
 */
#include "ui/sram/SramTabController.h"

#include "sram/SramManager.h"
#include "ui/sram/SramGridModel.h"
#include "ui/sram/SramStatusPane.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <algorithm>

namespace talvik::ui::sram {

// The controller is the grid's child and the model is the controller's, so both go when the grid
// is destroyed.
SramTabController::SramTabController(SramTabWidgets widgets, talvik::sram::SramManager& manager,
                                     FileDialogPort& dialogs)
    : QObject(&widgets.grid),
      m_widgets(widgets),
      m_viewport(widgets.grid.viewport()),
      m_manager(manager),
      m_dialogs(dialogs),
      m_model(new SramGridModel(manager.grid(), this)) {
    // The pane lives with its label.
    new SramStatusPane(m_widgets.status, m_manager.status());
    QTableView& grid = m_widgets.grid;
    // setModel() does not delete the selection model it replaces, so the old one is remembered
    // here and deleted afterwards.
    QItemSelectionModel* placeholder = grid.selectionModel();
    grid.setModel(m_model);
    delete placeholder;
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    m_viewport->installEventFilter(this);

    connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The index is invalid when no row is current; m_row then keeps its last value.
                if (current.isValid()) m_row = current.row() + 1;
            });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &SramTabController::keepSelection);
    connect(&grid, &QWidget::customContextMenuRequested, this, &SramTabController::showMenu);

    const auto save = [this] { m_manager.saveMarked(selectedRow(), m_dialogs); };
    const auto load = [this] { m_manager.loadMarked(selectedRow(), m_dialogs); };
    connect(&m_widgets.sramToPc, &QAbstractButton::clicked, this, save);
    connect(&m_widgets.pcToSram, &QAbstractButton::clicked, this, load);
    connect(&m_widgets.saveMarked, &QAction::triggered, this, save);
    connect(&m_widgets.loadMarked, &QAction::triggered, this, load);
    connect(&m_widgets.reanalyse, &QAction::triggered, this, [this] { m_manager.reanalyseCart(); });
    selectRow(1);
}

int SramTabController::selectedRow() const {
    return m_row;
}

// A right click first selects the row under the mouse, so the menu's commands act on the game
// that was clicked; below the last row it keeps the selection.
bool SramTabController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_viewport) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::RightButton) break;
                if (event->type() == QEvent::MouseButtonPress) {
                    const QModelIndex under = m_widgets.grid.indexAt(mouse->position().toPoint());
                    if (under.isValid()) selectRow(under.row() + 1);
                }
                // The view never gets the right button's events, so it can't change the selection
                // itself. The context menu request is a separate event and still reaches
                // showMenu().
                return true;
            }
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void SramTabController::keepSelection() {
    // This keeps the row number, not the game: the model drops rows at its end and fills in the
    // new contents afterwards.
    selectRow(m_row <= m_model->rowCount() ? m_row : 1);
}

void SramTabController::selectRow(int row) {
    // The inner max keeps the upper bound at 1 for an empty grid, where clamp would otherwise get
    // a range of 1 to 0. With 4 rows, a request for row 7 gives 4.
    m_row = std::clamp(row, 1, std::max(1, m_model->rowCount()));
    m_widgets.grid.selectionModel()->setCurrentIndex(
        m_model->index(m_row - 1, SramGridModel::NameColumn),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SramTabController::showMenu(const QPoint& at) {
    // A scroll area reports the position in its viewport's coordinates; mapping it from the grid
    // would shift the menu by the header and frame.
    m_widgets.menu.popup(m_widgets.grid.viewport()->mapToGlobal(at));
}

}  // namespace talvik::ui::sram
