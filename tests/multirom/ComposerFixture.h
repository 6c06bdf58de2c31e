#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/FileDialogPort.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "library/RomTable.h"
#include "multirom/MultiRomList.h"
#include "patching/PatchStore.h"
#include "support/ListOverLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace talvik::multirom::test {

// Counts what the list told the window to do.
struct RecordedSignals {
    int shareWarnings = 0;
    int patchPanelClears = 0;
    int displays = 0;
    int libraryRepaints = 0;
    std::vector<int> patchPanelRows;
    SpaceDisplay lastDisplay;

    void listenTo(MultiRomList& list);
};

// A library, an empty MultiROM list and ROM files in a temporary folder.
class ComposerFixture : public testing::Test, public talvik::test::ListOverLibrary {
protected:
    ComposerFixture();

    // Writes a ROM file and returns its path. With `markEnd` its last byte is not fill, so
    // stripping keeps every unit; without, stripping leaves the first unit only.
    QString writeRom(const QString& name, const talvik::test::RomSpec& game, bool markEnd = true);
    // Writes a ROM file and adds it to the library as the scan would; returns its row.
    int addLibraryRom(const QString& name, const talvik::test::RomSpec& game, bool markEnd = true);
    // Adds an existing file to the library as the scan would; returns its row.
    int addLibraryPath(const QString& path);
    // A 32 KB menu ROM: a counting pattern with "TALVIK" at 0x30.
    QString writeMenu(int size = 32768);
    // Five library games "GAME1" .. "GAME5" of one to five units, with SRAM where asked.
    void addFiveLibraryGames();
    // The list's "Title" cells, trimmed.
    QStringList titles() const;

    RecordedSignals seen;
};

// The fixture menu's byte at `offset` before the builder patched anything.
char MenuPattern(int offset);

// Answers the dialogs with prepared paths; an empty answer cancels.
struct ScriptedDialogs final : FileDialogPort {
    std::optional<QString> answer;
    std::vector<FileDialogRequest> requests;

    std::optional<QString> openFile(const FileDialogRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    std::optional<QStringList> openFiles(const FileDialogRequest& request) override {
        requests.push_back(request);
        return std::nullopt;
    }
    std::optional<QString> saveFile(const FileDialogRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
};

talvik::test::RomSpec Game(const char* title, int units, quint8 ramSize = 0, quint8 seed = 1);

}  // namespace talvik::multirom::test
