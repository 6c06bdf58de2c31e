/*
 * Creates the window's five popup menus from tables of object names and visible texts. One helper
 * turns each table into a QMenu, keeping the order of the entries and making separators where the
 * text is null. The menus are children of the given parent, which deletes them, so the returned
 * struct owns nothing.
 */
#include "ui/PopupMenus.h"

#include <QMenu>
#include <initializer_list>
#include <utility>

namespace talvik::ui {

namespace {

using Item = std::pair<const char*, const char*>;  // objectName, text; null text: separator

QMenu* menu(QWidget* parent, const char* name, std::initializer_list<Item> items) {
    auto* m = new QMenu(parent);
    m->setObjectName(QLatin1String(name));
    for (const auto& [objectName, text] : items) {
        // A null text, not an empty one, marks a separator; its object name is ignored. The test
        // has to come before the text is converted and an action is made of it.
        if (!text) {
            m->addSeparator();
            continue;
        }
        QAction* action = m->addAction(QString::fromUtf8(text));
        action->setObjectName(QLatin1String(objectName));
    }
    return m;
}

}  // namespace

PopupMenus buildPopupMenus(QWidget* parent) {
    PopupMenus m;
    m.log =
        menu(parent, "LogMenu", {{"ClearLogAction", "Clear Log"}, {"SaveLogAction", "Save Log"}});
    // addAction makes the menu the action's parent, which is why findChild can reach it from
    // there. The name must match the table entry exactly, or the pointer is null.
    m.clearLog = m.log->findChild<QAction*>(QStringLiteral("ClearLogAction"));
    m.saveLog = m.log->findChild<QAction*>(QStringLiteral("SaveLogAction"));
    m.library = menu(parent, "LibraryMenu",
                     {{"LibraryHideColumnAction", "Hide this column"},
                      {"LibraryShowColumnsAction", "Show all columns"},
                      {"LibraryDefaultWidthsAction", "Restore default widths"},
                      {"", nullptr},
                      {"AddToMultiRomAction", "Add file to MultiROM"},
                      {"AddToMultiRomUnstrippedAction", "Add file to MultiROM without stripping"},
                      {"", nullptr},
                      {"RunInEmulatorAction", "Run in Emulator"},
                      {"ApplyIpsPatchAction", "Apply IPS-Patch"}});
    // The column entries read the same as in the library menu, so their object names carry a
    // MultiRom prefix to tell the two sets apart.
    m.multiRom = menu(parent, "MultiRomMenu",
                      {{"MultiRomHideColumnAction", "Hide this column"},
                       {"MultiRomShowColumnsAction", "Show all columns"},
                       {"MultiRomDefaultWidthsAction", "Restore default widths"},
                       {"", nullptr},
                       {"LoadListAction", "Load List"},
                       {"SaveListAction", "Save List"},
                       {"", nullptr},
                       {"RemoveRomAction", "Remove ROM"},
                       {"ClearListAction", "Clear List"},
                       {"", nullptr},
                       {"FlashMultiRomAction", "Flash MultiROM"},
                       {"SaveMultiRomAction", "Save MultiROM to disk"},
                       {"PlayMultiRomAction", "Play MultiROM"}});
    m.sram = menu(parent, "SramMenu",
                  {{"LoadMarkedSramAction", "Load marked (PC --> SRAM)"},
                   {"SaveMarkedSramAction", "Save marked (SRAM --> PC)"},
                   {"", nullptr},
                   {"ReanalyseCartAction", "Reanalyse Cart"}});
    // "Clear List" is also an entry of the MultiROM menu; only the object names,
    // ClearSearchDirsAction here and ClearListAction there, distinguish them, so a lookup by text
    // would be ambiguous.
    m.searchDirs = menu(parent, "SearchDirMenu",
                        {{"AddSearchDirAction", "Add Searchdir"},
                         {"RemoveSearchDirAction", "Remove Searchdir"},
                         {"", nullptr},
                         {"ClearSearchDirsAction", "Clear List"}});
    return m;
}

}  // namespace talvik::ui
