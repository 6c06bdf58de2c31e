/*
 * Carries out saving, loading and building for the MultiROM list: a dialog gives the path, the
 * TMR, GLS or image code does the work, and the chosen folder goes back into ListFileDirs for the
 * next dialog. Building to disk and building in memory fill the same BuildRequest from the live
 * list, so both get the same entries, patches and SRAM banks. A cancelled dialog leaves the list
 * and the folders alone.
 */
#include "multirom/ListFileCommands.h"

#include "app/Log.h"
#include "app/MessageBoxPort.h"
#include "app/Settings.h"
#include "multirom/GlsImport.h"
#include "multirom/ListSaveState.h"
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

std::optional<QString> SaveTmrList(MultiRomList& list, FileDialogPort& dialogs,
                                   ListFileDirs& dirs) {
    if (list.count() == 0) return std::nullopt;
    const auto path = dialogs.saveFile(TmrSaveRequest(dirs.romListDir));
    if (!path) return std::nullopt;
    const bool saved = SaveTmrListTo(*path, list.entries(), list.patches(), list.log());
    // The folder is kept even after a failed save, so the next dialog opens where the user last
    // was.
    dirs.romListDir = FolderOf(*path);
    return saved ? path : std::nullopt;
}

ListLoadOutcome LoadListCommand(MultiRomList& list, ListFileHooks& hooks, FileDialogPort& dialogs,
                                ListFileDirs& dirs) {
    using Kind = ListLoadOutcome::Kind;
    ListLoadOutcome outcome;
    const auto path = dialogs.openFile(ListLoadRequest(dirs.romListDir));
    if (!path) return outcome;
    // The suffix decides, in either case: "games.gls" and "GAMES.GLS" are imported, while a file
    // without a suffix goes to the TMR loader.
    if (QFileInfo(*path).suffix().toUpper() == QLatin1String("GLS")) {
        // The kind is Imported whatever ImportGlsList returns; an import that did not succeed
        // shows in the empty path.
        if (ImportGlsList(*path, list) == GlsImport::Imported) outcome.path = *path;
        outcome.kind = Kind::Imported;
    } else {
        const TmrLoad load = LoadTmrList(*path, list, hooks, &outcome.failure);
        // A TMR file that is not there counts as Cancelled and so is kept apart from a load that
        // failed.
        outcome.kind = load == TmrLoad::Loaded   ? Kind::Loaded
                       : load == TmrLoad::NoFile ? Kind::Cancelled
                                                 : Kind::Failed;
        if (load == TmrLoad::Loaded) outcome.path = *path;
    }
    dirs.romListDir = FolderOf(*path);
    return outcome;
}

bool OfferToSaveList(MultiRomList& list, ListSaveState& state, MessageBoxPort& messages,
                     FileDialogPort& dialogs, ListFileDirs& dirs) {
    // An empty list is not unsaved, so past this line SaveTmrList has games to write, and an empty
    // result from it means a cancelled dialog or a failed write.
    if (!state.unsaved(list)) return true;
    const MessageResult answer = messages.show(
        QStringLiteral("TALVIK"),
        QStringLiteral("The MultiROM list has changes that are not saved in a list file. Save "
                       "them first?"),
        MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageResult::No) return true;
    // An answer other than Yes or No counts as a cancel, and so does a Yes whose save came to
    // nothing.
    if (answer != MessageResult::Yes || !SaveTmrList(list, dialogs, dirs)) return false;
    // SaveTmrList leaves the state alone; without this the list just written would still count as
    // unsaved.
    state.markSaved(list);
    return true;
}

MenuSettings MenuSettingsOf(const Settings& settings) {
    return MenuSettings{settings.AdvancedMenu, settings.MenuForeColor, settings.MenuBackColor};
}

BuildOutcome SaveMultiRomImage(MultiRomList& list, const MenuSettings& menu,
                               const QString& menuRomPath, const QString& path) {
    // The values must follow the order of BuildRequest's fields. Passing sramBanks() replaces the
    // default of kSramBanks, so the SRAM is planned for the list's own cartridge.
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

BuildOutcome BuildMultiRomInMemory(MultiRomList& list, const MenuSettings& menu,
                                   const QString& menuRomPath, QByteArray& image) {
    const BuildRequest request{list.entries(), menu,       menuRomPath,
                               list.patches(), list.log(), list.sramBanks()};
    const BuildOutcome outcome = BuildMultiRomImageInMemory(request, image);
    // A success is not logged, as no file was made.
    if (!outcome.written()) list.log().append(outcome.message);
    return outcome;
}

QString SaveMultiRomToDisk(MultiRomList& list, const MenuSettings& menu, const QString& menuRomPath,
                           FileDialogPort& dialogs, ListFileDirs& dirs) {
    if (list.count() == 0) {
        const QString empty = QStringLiteral("ERROR: Can't build MultiROM. No ROMs in list.");
        list.log().append(empty);
        return empty;
    }
    const auto path = dialogs.saveFile(ImageSaveRequest(dirs.multiRomDir));
    if (!path) return {};
    const BuildOutcome outcome = SaveMultiRomImage(list, menu, menuRomPath, *path);
    // Set after a failed build too. SaveMultiRomImage has already logged the message, so it is
    // just handed back here.
    dirs.multiRomDir = FolderOf(*path);
    return outcome.written() ? QString() : outcome.message;
}

}  // namespace talvik::multirom
