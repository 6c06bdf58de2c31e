#include "ui/PopupMenus.h"

#include <QMenu>
#include <initializer_list>

namespace talvik::ui {

namespace {

struct Item {
    const char* objectName;
    const char* text;  // null: a separator
    QAction** action;  // where the menus keep it
};

constexpr Item kSeparator{"", nullptr, nullptr};

QMenu* menu(QWidget* parent, const char* name, std::initializer_list<Item> items) {
    auto* m = new QMenu(parent);
    m->setObjectName(QLatin1String(name));
    for (const Item& item : items) {
        if (!item.text) {
            m->addSeparator();
            continue;
        }
        QAction* action = m->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QLatin1String(item.objectName));
        *item.action = action;
    }
    return m;
}

}  // namespace

PopupMenus buildPopupMenus(QWidget* parent) {
    PopupMenus m;
    m.log = menu(
        parent, "LogMenu",
        {{"ClearLogAction", "Clear Log", &m.clearLog}, {"SaveLogAction", "Save Log", &m.saveLog}});
    m.library = menu(
        parent, "LibraryMenu",
        {{"LibraryHideColumnAction", "Hide this column", &m.libraryColumns.hideColumn},
         {"LibraryShowColumnsAction", "Show all columns", &m.libraryColumns.showColumns},
         {"LibraryDefaultWidthsAction", "Restore default widths", &m.libraryColumns.defaultWidths},
         kSeparator,
         {"AddToMultiRomAction", "Add file to MultiROM", &m.addToMultiRom},
         {"AddToMultiRomUnstrippedAction", "Add file to MultiROM without stripping",
          &m.addToMultiRomUnstripped},
         kSeparator,
         {"RunInEmulatorAction", "Run in Emulator", &m.runInEmulator},
         {"ApplyIpsPatchAction", "Apply IPS-Patch", &m.applyIpsPatch}});
    m.multiRom =
        menu(parent, "MultiRomMenu",
             {{"MultiRomHideColumnAction", "Hide this column", &m.multiRomColumns.hideColumn},
              {"MultiRomShowColumnsAction", "Show all columns", &m.multiRomColumns.showColumns},
              {"MultiRomDefaultWidthsAction", "Restore default widths",
               &m.multiRomColumns.defaultWidths},
              kSeparator,
              {"LoadListAction", "Load List", &m.loadList},
              {"SaveListAction", "Save List", &m.saveList},
              kSeparator,
              {"RemoveRomAction", "Remove ROM", &m.removeRom},
              {"ClearListAction", "Clear List", &m.clearList},
              kSeparator,
              {"FlashMultiRomAction", "Flash MultiROM", &m.flashMultiRom},
              {"SaveMultiRomAction", "Save MultiROM to disk", &m.saveMultiRom},
              {"PlayMultiRomAction", "Play MultiROM", &m.playMultiRom}});
    m.sram = menu(parent, "SramMenu",
                  {{"LoadMarkedSramAction", "Load marked (PC --> SRAM)", &m.loadMarkedSram},
                   {"SaveMarkedSramAction", "Save marked (SRAM --> PC)", &m.saveMarkedSram},
                   kSeparator,
                   {"ReanalyseCartAction", "Reanalyse Cart", &m.reanalyseCart}});
    m.searchDirs = menu(parent, "SearchDirMenu",
                        {{"AddSearchDirAction", "Add Searchdir", &m.addSearchDir},
                         {"RemoveSearchDirAction", "Remove Searchdir", &m.removeSearchDir},
                         kSeparator,
                         {"ClearSearchDirsAction", "Clear List", &m.clearSearchDirs}});
    return m;
}

}  // namespace talvik::ui
