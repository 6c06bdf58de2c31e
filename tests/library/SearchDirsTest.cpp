/*
 * Checks how the list of search folders changes through the folder dialog, removal, drops and
 * clearing, without any window. A scripted dialog takes the user's place: a test sets its answer,
 * calls the code, then reads back the captions and start folders the dialog was given. The list,
 * the log and the temporary folders come from LibraryFixture, and the tests judge the result by
 * the folders, the changed flag and the logged messages.
 */
#include "LibraryFixture.h"
#include "app/FileDialogPort.h"
#include "library/SearchDirs.h"

using namespace talvik;
using namespace talvik::library;
using namespace talvik::library::test;
using namespace talvik::test;

namespace {

class ScriptedFolderDialog final : public FileDialogPort {
public:
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString& caption, const QString& start) override {
        captions.append(caption);
        starts.append(start);
        return answer;
    }
    std::optional<QString> answer;
    QStringList captions, starts;
};

using SearchDirsTest = LibraryFixture;

}  // namespace

TEST_F(SearchDirsTest, AddingRefusesAListedFolderButRemembersIt) {
    ScriptedFolderDialog dialog;
    QString last = "/start";
    dialog.answer = "/roms/Games";
    EXPECT_TRUE(AddSearchDir(library.searchDirs, dialog, last, log));
    library.searchDirs.clearChanged();
    last = "/elsewhere";
    // The folder is already listed, so the call returns false, yet last moves from "/elsewhere" to
    // "/roms/Games". The third start folder below shows it.
    EXPECT_FALSE(AddSearchDir(library.searchDirs, dialog, last, log));
    dialog.answer.reset();
    EXPECT_FALSE(AddSearchDir(library.searchDirs, dialog, last, log));

    EXPECT_EQ(library.searchDirs.dirs(), QStringList{"/roms/Games"});
    EXPECT_FALSE(library.searchDirs.changed());
    EXPECT_EQ(last, "/roms/Games");
    EXPECT_EQ(dialog.captions.first(), "Select a Searchdir");
    EXPECT_EQ(dialog.starts, (QStringList{"/start", "/elsewhere", "/roms/Games"}));
    EXPECT_EQ(messages(), QStringList{"SearchDir \"/roms/Games\" added."});
}

TEST_F(SearchDirsTest, RemovingGoesFromTheLastSelected) {
    library.searchDirs.setDirs({"/a", "/b", "/c", "/d"});
    // Going upwards instead would shift the rows: with row 0 gone, "/d" would stand at index 2 and
    // "/c" would stay.
    library.searchDirs.removeSelected({0, 2}, log);
    EXPECT_EQ(library.searchDirs.dirs(), (QStringList{"/b", "/d"}));
    EXPECT_TRUE(library.searchDirs.changed());
    EXPECT_EQ(messages(), (QStringList{"SearchDir \"/c\" removed.", "SearchDir \"/a\" removed."}));
}

TEST_F(SearchDirsTest, DroppingTakesFoldersWithoutDuplicateTestAndNamesTheFiles) {
    const QString games = romDir("games");
    const QString file = writeRom(games, "x.gb", {});
    library.searchDirs.setDirs({games});
    // Only the file is turned away. The upper-case path is added even where letter case matters
    // and no such folder exists, and games goes in a second time.
    library.searchDirs.dropPaths({games.toUpper(), file, games}, log);
    EXPECT_EQ(library.searchDirs.dirs(), (QStringList{games, games.toUpper(), games}));
    EXPECT_TRUE(library.searchDirs.changed());
    EXPECT_EQ(messages(), QStringList{"WARNING: \"" + file +
                                      "\" is a file, not a folder, and was not added as a "
                                      "Searchdir."});
}

TEST_F(SearchDirsTest, ClearListIsNoChange) {
    library.searchDirs.setDirs({"/a"});
    library.searchDirs.clear();
    EXPECT_TRUE(library.searchDirs.isEmpty());
    EXPECT_FALSE(library.searchDirs.changed());
}
