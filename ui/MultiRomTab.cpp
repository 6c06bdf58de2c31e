/*
 * Ties the MultiROM list to its grid, the library grid, the space displays, the patch panel and
 * the buttons and menus that act on it. The constructor sets the models, builds the controllers on
 * the grids, connects the list's signals and marks the list as saved before the buttons are wired.
 * After that a command changes m_list, and the list's signals refresh the views. The load and
 * clear commands first go through offerToSaveList. File commands work on a copy of the folder
 * settings, and the folder they may have changed is written back afterwards.
 */
#include "ui/MultiRomTab.h"

#include "app/MessageBoxPort.h"
#include "app/ShellStartup.h"
#include "library/RomKey.h"
#include "multirom/ListFileCommands.h"
#include "multirom/TmrList.h"
#include "ui/FileDropFilter.h"
#include "ui/LedCounter.h"
#include "ui/MainWindow.h"
#include "ui/library/AutostripIdleDriver.h"
#include "ui/library/FileColumnDelegate.h"
#include "ui/multirom/GradientGauge.h"
#include "ui/multirom/LibraryFeedController.h"
#include "ui/multirom/ListGridController.h"
#include "ui/multirom/ListViewConnections.h"
#include "ui/multirom/ShareWarningWindow.h"
#include "ui/multirom/SpaceDisplayPresenter.h"
#include "ui/multirom/SummaryStripDropTarget.h"
#include "ui/patches/PatchesPanel.h"
#include "ui/play/PlayLauncher.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace talvik::ui {

// The later initialisers read m_s and not the parameter, which has been moved from. Members are
// initialised in the order of their declaration, so m_s and m_entries must be declared before the
// list and the models that use them.
MultiRomTab::MultiRomTab(Services services)
    : m_s(std::move(services)),
      m_list(m_entries, m_s.library.rows, m_s.settings, m_s.app, m_s.patches, m_s.pump, m_s.log),
      m_listModel(m_entries, m_s.library.rowOrder),
      m_libraryModel(m_s.library.rows, m_s.library.rowOrder) {
    MainWindow& window = m_s.window;
    const LowerTabs& lower = window.lowerTabs();
    const CompactStrip& strip = window.compactStrip();
    QTableView* listGrid = lower.multiRomGrid;
    QTableView* libraryGrid = window.upperTabs().libraryGrid;
    // Sizes in the list's cells and labels are written as the library grid writes them.
    m_list.setDecimalSeparator(library::gridDecimalSeparator());
    listGrid->setModel(&m_listModel);
    listGrid->setItemDelegate(new library::FileColumnDelegate(listGrid));
    // The model asks the list for the text of a row whenever it needs it; markSaveLosses tells it
    // when the answers may have changed.
    m_listModel.setRowWarning([this](int row) { return m_list.saveLossText(row); });
    libraryGrid->setModel(&m_libraryModel);

    m_grid = new multirom::ListGridController(m_list, listGrid, m_s.library.rowOrder);
    const PopupMenus& menus = window.menus();
    m_grid->setContextMenu(*menus.multiRom, *menus.removeRom, *menus.clearList);
    m_feed = new multirom::LibraryFeedController(m_list, libraryGrid, m_s.library.rowOrder);
    m_feed->connectMenu(*menus.addToMultiRom, *menus.addToMultiRomUnstripped);

    // The tab set and the compact strip get the same figures, so either is current when the
    // splitter rule swaps them. The lambdas refer to structs held by the window, not to locals,
    // and so stay valid after the constructor as long as the window lives.
    m_presenter = std::make_unique<multirom::SpaceDisplayPresenter>(
        std::vector<multirom::AccountingPlace>{
            {lower.spaceLabel, lower.sramLabel,
             [&lower](int n) { lower.gameCounter->setValue(n); }},
            {strip.spaceLabel, strip.sramLabel,
             [&strip](int n) { strip.gameCounter->setValue(n); }}},
        strip.spaceGauge);
    // The warning uses the plain lock and not enterBusy, so neither the splash nor the wait cursor
    // appears.
    m_shareWarning = new multirom::ShareWarningWindow(
        m_s.settings, &window, [&window] { window.lockControls(); },
        [&window] { window.unlockControls(); });
    m_stripTarget = new multirom::SummaryStripDropTarget(
        m_list,
        std::vector<QWidget*>{strip.root, strip.spaceGauge, strip.gameCounter, strip.spaceLabel,
                              strip.sramLabel},
        strip.root);
    multirom::connectListViews(m_list, *m_grid, *m_presenter, *m_shareWarning);
    wireListSignals();
    m_grid->setClearCommand([this] { clearList(); });
    // The list as it stands at the start counts as saved.
    m_saveState.markSaved(m_list);
    wireCommands();
    wireUndo();
}

// The body runs before the members are destroyed, so the list and both models are still whole
// while they are detached.
MultiRomTab::~MultiRomTab() {
    // Nothing the list says while the tab is taken down reaches the widgets that go with it.
    QObject::disconnect(&m_list, nullptr, nullptr, nullptr);
    // The views outlive the tab; they must not keep pointers to its models.
    m_s.window.lowerTabs().multiRomGrid->setModel(nullptr);
    m_s.window.upperTabs().libraryGrid->setModel(nullptr);
}

void MultiRomTab::wireCommands() {
    const LowerTabs& lower = m_s.window.lowerTabs();
    const PopupMenus& menus = m_s.window.menus();
    // With m_receiver as context the connection ends when that member is destroyed, so a toolbar
    // button that outlives the tab no longer calls into it.
    QObject::connect(lower.loadList, &QToolButton::clicked, &m_receiver, [this] { loadList(); });
    QObject::connect(menus.loadList, &QAction::triggered, [this] { loadList(); });
    QObject::connect(lower.saveList, &QToolButton::clicked, &m_receiver, [this] { saveList(); });
    QObject::connect(menus.saveList, &QAction::triggered, [this] { saveList(); });
    QObject::connect(lower.deleteFromList, &QToolButton::clicked, &m_receiver,
                     [this] { m_list.RemoveSelectedEntry(); });
    QObject::connect(lower.clearList, &QToolButton::clicked, &m_receiver, [this] { clearList(); });
    QObject::connect(lower.buildImage, &QToolButton::clicked, &m_receiver,
                     [this] { saveImageToDisk(); });
    QObject::connect(menus.saveMultiRom, &QAction::triggered, [this] { saveImageToDisk(); });
    QObject::connect(lower.playMultiRom, &QToolButton::clicked, &m_receiver,
                     [this] { playMultiRom(); });
    QObject::connect(menus.playMultiRom, &QAction::triggered, [this] { playMultiRom(); });
    // Opening the Patches tab rebuilds the panel for the selected row; switching back to the
    // MultiROM tab does nothing here.
    QObject::connect(lower.tabs, &QTabWidget::currentChanged, &m_receiver, [this](int index) {
        if (index == static_cast<int>(LowerTab::Patches)) rebuildPatchPanel(m_list.selectedRow());
    });
    // The grid's page and the compact strip feed the same list, so a drop works whichever of them
    // is showing.
    for (DropTarget target : {DropTarget::MultiRom, DropTarget::CompactStrip})
        QObject::connect(m_s.window.dropFilter(target), &FileDropFilter::filesDropped, &m_receiver,
                         [this](const QStringList& paths) { m_list.DropFiles(paths); });
}

void MultiRomTab::wireListSignals() {
    using talvik::multirom::MultiRomList;
    QObject::connect(&m_list, &MultiRomList::libraryRowsChanged, &m_receiver,
                     [this] { m_s.window.repaintLibraryGrid(); });
    QObject::connect(&m_list, &MultiRomList::selectionChanged, &m_receiver,
                     [this](int row) { rebuildPatchPanel(row); });
    QObject::connect(&m_list, &MultiRomList::patchesOfRowDue, &m_receiver,
                     [this](int row) { rebuildPatchPanel(row); });
    QObject::connect(&m_list, &MultiRomList::patchesCleared, &m_receiver,
                     [this] { clearPatchPanel(); });
    QObject::connect(&m_list, &MultiRomList::filesTooLarge, &m_receiver,
                     [this](const QStringList& paths) { tellFilesTooLarge(paths); });
    // The signal may also come when no warning changed; markSaveLosses sorts that out.
    QObject::connect(&m_list, &MultiRomList::spaceDisplayChanged, &m_receiver,
                     [this] { markSaveLosses(); });
}

void MultiRomTab::wireUndo() {
    auto* undo = new QAction(QStringLiteral("Undo"), &m_s.window);
    undo->setObjectName(QStringLiteral("UndoListAction"));
    undo->setShortcut(QKeySequence::Undo);
    // Text fields keep Ctrl+Z for themselves; anywhere else in the window it is the list's.
    undo->setShortcutContext(Qt::WindowShortcut);
    undo->setEnabled(false);
    m_s.window.addAction(undo);
    QMenu* menu = m_s.window.menus().multiRom;
    const QList<QAction*> items = menu->actions();
    // Places the entry right behind the clear command. If that is at index 3 of 6 entries, Undo
    // goes before the one at index 4. If it is the last, the null pointer makes insertAction
    // append; if it is not found, -1 + 1 = 0 puts Undo first.
    const qsizetype after = items.indexOf(m_s.window.menus().clearList) + 1;
    menu->insertAction(after < items.size() ? items[after] : nullptr, undo);
    QObject::connect(undo, &QAction::triggered, &m_receiver, [this] { m_undo.undo(); });
    // The action starts disabled and from here on follows canUndo() at each change the undo
    // history reports.
    m_undo.setChangeListener([this, undo] { undo->setEnabled(m_undo.canUndo()); });
}

void MultiRomTab::tellListNotLoaded(const QString& failure) {
    m_s.messages.show(QStringLiteral("TALVIK"),
                      QStringLiteral("The MultiROM list was not loaded, so the list stays as it "
                                     "was.\n\n") +
                          failure,
                      MessageIcon::Error, MessageButtons::Ok);
}

// Returns false when the caller must not go on to replace or clear the list. The list folder is
// written back whatever the answer was, so a folder chosen in the dialog is kept.
bool MultiRomTab::offerToSaveList() {
    talvik::multirom::ListFileDirs dirs{m_s.folders.romList, m_s.folders.multiRom};
    const bool goOn =
        talvik::multirom::OfferToSaveList(m_list, m_saveState, m_s.messages, m_s.dialogs, dirs);
    m_s.folders.romList = dirs.romListDir;
    return goOn;
}

bool MultiRomTab::mayCloseList() {
    return offerToSaveList();
}

// Unlike loadList this does not offer to save the present list first; a caller that wants the
// question has to ask it before. The saved mark and the file path change only after a successful
// load.
void MultiRomTab::loadListFile(const QString& path) {
    QString failure;
    const talvik::multirom::TmrLoad load =
        talvik::multirom::LoadTmrList(path, m_list, *m_fileHooks, &failure);
    if (load == talvik::multirom::TmrLoad::Loaded) {
        m_saveState.markSaved(m_list);
        m_listFile = path;
    }
    if (load == talvik::multirom::TmrLoad::IoError ||
        load == talvik::multirom::TmrLoad::NotATmrList)
        tellListNotLoaded(failure);
}

void MultiRomTab::loadList() {
    if (!offerToSaveList()) return;
    // Filled only after the offer to save, which may itself have changed the list folder.
    talvik::multirom::ListFileDirs dirs{m_s.folders.romList, m_s.folders.multiRom};
    const talvik::multirom::ListLoadOutcome outcome =
        talvik::multirom::LoadListCommand(m_list, *m_fileHooks, m_s.dialogs, dirs);
    if (!outcome.path.isEmpty()) m_listFile = outcome.path;
    m_s.folders.romList = dirs.romListDir;
    using Kind = talvik::multirom::ListLoadOutcome::Kind;
    // An outcome that is neither of these two leaves the saved mark alone and shows no message.
    if (outcome.kind == Kind::Loaded) m_saveState.markSaved(m_list);
    if (outcome.kind == Kind::Failed) tellListNotLoaded(outcome.failure);
}

void MultiRomTab::saveList() {
    talvik::multirom::ListFileDirs dirs{m_s.folders.romList, m_s.folders.multiRom};
    // An empty result means that no file was written: the saved mark and the path stay as they
    // were, so the changes still count as unsaved.
    if (const auto path = talvik::multirom::SaveTmrList(m_list, m_s.dialogs, dirs)) {
        m_saveState.markSaved(m_list);
        m_listFile = *path;
    }
    m_s.folders.romList = dirs.romListDir;
}

void MultiRomTab::clearList() {
    if (offerToSaveList()) m_list.ClearMultiRomList();
}

void MultiRomTab::saveImageToDisk() {
    talvik::multirom::ListFileDirs dirs{m_s.folders.romList, m_s.folders.multiRom};
    const QString failure = talvik::multirom::SaveMultiRomToDisk(
        m_list, talvik::multirom::MenuSettingsOf(m_s.settings), m_s.menuRomPath, m_s.dialogs, dirs);
    // Building an image updates the MultiROM folder, whereas the list commands write back the list
    // folder.
    m_s.folders.multiRom = dirs.multiRomDir;
    // An empty text means there is no failure to report.
    if (!failure.isEmpty())
        m_s.messages.show(QStringLiteral("Save MultiROM to disk"), failure, MessageIcon::Error,
                          MessageButtons::Ok);
}

void MultiRomTab::playMultiRom() {
    m_s.play.playMultiRom(m_list, talvik::multirom::MenuSettingsOf(m_s.settings), m_s.menuRomPath,
                          m_listFile);
}

void MultiRomTab::rebuildPatchPanel(int row) {
    // Rows count from 1: with three entries, rows 1 to 3 are valid, while 0 or 4 empties the
    // panel. This also covers a call made when nothing is selected.
    if (row < 1 || row > m_entries.count()) {
        clearPatchPanel();
        return;
    }
    using talvik::library::Column;
    // The panel gets the ROM's key, built from its Crc and Cc cells, and the title, not the row
    // number, which can shift as the list changes.
    m_s.patchesPanel.showRomPatches(patching::EditorRom{
        talvik::library::RomKey(m_entries.cell(row, Column::Crc), m_entries.cell(row, Column::Cc)),
        m_entries.cell(row, Column::Title)});
}

void MultiRomTab::tellFilesTooLarge(const QStringList& paths) {
    m_s.messages.show(QStringLiteral("TALVIK"),
                      QStringLiteral("Not added to the MultiROM list, as larger than the largest "
                                     "cartridge (8 MB):\n") +
                          paths.join(QLatin1Char('\n')),
                      MessageIcon::Warning, MessageButtons::Ok);
}

void MultiRomTab::clearPatchPanel() {
    // An empty optional tells the panel that there is no ROM to show.
    m_s.patchesPanel.showRomPatches(std::nullopt);
}

// Compares the present losses and bank count with those last shown and tells the model only when
// one of them differs, which spares the grid needless updates. Both are stored before the model is
// told, so a call arriving during that update finds nothing new and returns.
void MultiRomTab::markSaveLosses() {
    const std::vector<talvik::multirom::SaveLoss>& losses = m_list.sramLayout().losses;
    if (losses == m_markedLosses && m_list.sramBanks() == m_markedBanks) return;
    m_markedLosses = losses;
    m_markedBanks = m_list.sramBanks();
    m_listModel.warningsChanged();
}

}  // namespace talvik::ui
