#include "multirom/ListFileCommands.h"

#include "app/Log.h"
#include "app/Settings.h"
#include "multirom/GlsImport.h"
#include "multirom/MultiRomList.h"
#include "multirom/TmrList.h"

#include <QDir>
#include <QFileInfo>

namespace talvik::multirom {

namespace {

QString FolderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

}  // namespace

FileDialogRequest TmrSaveRequest(const QString& startDir) {
    FileDialogRequest request;
    request.filter = QStringLiteral("TALVIK MultiROM (*.TMR)|*.tmr|All files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("tmr");
    request.startDir = startDir;
    request.promptOverwrite = true;
    request.folderMustExist = true;
    return request;
}

FileDialogRequest ListLoadRequest(const QString& startDir) {
    FileDialogRequest request;
    request.filter = QStringLiteral(
        "TALVIK MultiROM-List (*.TMR)|*.tmr|Gangaboy MultiROM-List (*.GLS)|*.gls|"
        "All files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("tmr");
    request.startDir = startDir;
    request.folderMustExist = true;
    request.fileMustExist = true;
    return request;
}

FileDialogRequest ImageSaveRequest(const QString& startDir) {
    FileDialogRequest request;
    request.filter = QStringLiteral(
        "Gameboy ROMs|*.gbc;*.gb|Color Gameboy ROMs|*.gbc|Non-Color Gameboy ROMs|*.gb|"
        "All files|*.*");
    request.defaultExtension = QStringLiteral("gbc");
    request.startDir = startDir;
    request.promptOverwrite = true;
    request.folderMustExist = true;
    return request;
}

void SaveTmrList(MultiRomList& list, FileDialogPort& dialogs, ListFileDirs& dirs) {
    if (list.count() == 0) return;
    const auto path = dialogs.saveFile(TmrSaveRequest(dirs.romListDir));
    if (!path) return;
    SaveTmrListTo(*path, list.entries(), list.patches(), list.log());
    dirs.romListDir = FolderOf(*path);
}

void LoadListCommand(MultiRomList& list, ListFileHooks& hooks, FileDialogPort& dialogs,
                     ListFileDirs& dirs) {
    const auto path = dialogs.openFile(ListLoadRequest(dirs.romListDir));
    if (!path) return;
    if (QFileInfo(*path).suffix().toUpper() == QLatin1String("GLS"))
        ImportGlsList(*path, list);
    else
        LoadTmrList(*path, list, hooks);
    dirs.romListDir = FolderOf(*path);
}

MenuSettings MenuSettingsOf(const Settings& settings) {
    return MenuSettings{settings.AdvancedMenu, settings.MenuForeColor, settings.MenuBackColor};
}

BuildOutcome SaveMultiRomImage(MultiRomList& list, const MenuSettings& menu,
                               const QString& menuRomPath, const QString& path) {
    const BuildRequest request{list.entries(), menu,       menuRomPath,
                               list.patches(), list.log(), list.sramBanks()};
    const BuildOutcome outcome = BuildMultiRomImage(request, path);
    if (outcome.written())
        list.log().append(QStringLiteral("MultiROM saved to ") +
                          QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    else
        list.log().append(outcome.message);
    return outcome;
}

void SaveMultiRomToDisk(MultiRomList& list, const MenuSettings& menu, const QString& menuRomPath,
                        FileDialogPort& dialogs, ListFileDirs& dirs) {
    if (list.count() == 0) {
        list.log().append(QStringLiteral("ERROR: Can't build MultiROM. No ROMs in list."));
        return;
    }
    const auto path = dialogs.saveFile(ImageSaveRequest(dirs.multiRomDir));
    if (!path) return;
    SaveMultiRomImage(list, menu, menuRomPath, *path);
    dirs.multiRomDir = FolderOf(*path);
}

}  // namespace talvik::multirom
