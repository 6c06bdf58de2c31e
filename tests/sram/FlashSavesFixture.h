#pragma once

// MultiROM lists flashed over a cartridge whose games have saves, through the real image
// builder, flash job and simulated X-Changer, with the saves the games had before.
#include "multirom/ComposerFixture.h"

#include "link/FlashJob.h"
#include "multirom/ImageBuilder.h"
#include "multirom/SramAllocation.h"
#include "sram/FlashSaves.h"
#include "support/FakePorts.h"
#include "support/FullDisk.h"
#include "support/SimulatedLink.h"

#include <QDir>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace talvik::sram::test {

using talvik::multirom::test::Game;
using talvik::test::writeFile;

constexpr int kSramBank = 8192;

// Runs an action on the first log line that ends in `ending`.
class LogTrigger final : public LogSink {
public:
    void lineAppended(const QString& line) override {
        if (action && line.contains(ending)) std::exchange(action, nullptr)();
    }
    void cleared() override {}
    QString ending;
    std::function<void()> action;
};

// The link shares the composer's log, state, settings and pump, as in the program.
class FlashSavesTest : public multirom::test::ComposerFixture, public talvik::test::SimulatedLink {
protected:
    FlashSavesTest() : SimulatedLink(pump, log, app, settings) {
        app.programDir = dir.filePath(QStringLiteral("home/"));
        app.pollingAllowed = true;
        settings.ScanMethod = 1;
        job.setSaveKeeper(&saves);
        log.addSink(&trigger);
        talvik::test::RomSpec menu;
        menu.title = "TALVIK MENU";
        QByteArray menuRom = talvik::test::makeRom(menu);
        menuRom.replace(0x30, 6, "TALVIK");
        menuPath = dir.filePath(QStringLiteral("menu.gbc"));
        writeFile(menuPath, menuRom);
        insertBlankCartridge(link::sim::CartKind::Flash16M);
    }

    void insertBlankCartridge(link::sim::CartKind kind) {
        insert(kind);
        link.scanTick();
    }

    // Library rows of the games, by title; the list is put together from them.
    int game(const char* title, quint8 ramSize, const char* share = nullptr, int units = 1) {
        if (!rows.count(title)) {
            rows[title] = addLibraryRom(QString::fromLatin1(title) + ".gb",
                                        Game(title, units, ramSize, quint8(rows.size() + 3)));
            if (share) libraryRows.setCell(rows[title], library::Column::Share, share);
        }
        return rows[title];
    }
    void compose(const std::vector<const char*>& titles) {
        list.ClearMultiRomList();
        for (const char* title : titles) ASSERT_TRUE(list.AddFromLibrary(rows.at(title), true));
    }
    link::FlashOutcome flashList() {
        list.setDetectedCartSize(link.flashType());
        list.RefreshSpaceDisplay();
        link::MultiRomJobInput input;
        input.listEmpty = list.count() == 0;
        input.romFits = list.RomFits();
        input.sramBanksUsed = multirom::SramBanksUsed(list.sramNeeds());
        input.sramBanks = list.sramBanks();
        input.buildImage = [this, &input](QByteArray& image) {
            return multirom::BuildMultiRomImageInMemory(
                       {entries, multirom::MenuSettings{}, menuPath, patches, log, input.sramBanks},
                       image)
                .written();
        };
        return job.flashMultiRom(input);
    }

    // What the cartridge's layout says, as the SRAM tab would read it.
    sram::SaveLayout cartLayout() {
        sram::RomImageOnCart cart(link);
        return sram::readSaveLayout(cart);
    }
    sram::SramArea areaOf(const char* title) {
        for (const sram::GameSave& save : cartLayout().saves)
            if (save.title == QLatin1String(title)) return save.area;
        ADD_FAILURE() << title << " has no save area";
        return {};
    }
    QByteArray sramAt(const sram::SramArea& area) {
        const auto& sram = device.cartridge().sram();
        return QByteArray(reinterpret_cast<const char*>(sram.data()) + area.firstBank * kSramBank,
                          sram::banksOfKind(area.kind) * kSramBank);
    }
    // Gives every area of the cartridge's layout a save of its own; shared games get one. Another
    // `seed` gives other bytes.
    std::map<QString, QByteArray> playEveryGame(int seed = 0) {
        std::map<QString, QByteArray> saves;
        auto& sram = device.cartridge().sramBytes();
        for (const sram::GameSave& save : cartLayout().saves) {
            for (int i = 0; i < sram::banksOfKind(save.area.kind) * kSramBank; ++i)
                sram[save.area.firstBank * kSramBank + i] = std::uint8_t(
                    (i * 13 + save.area.firstBank * 29 + save.area.kind + seed) & 0xFF);
        }
        for (const sram::GameSave& save : cartLayout().saves)
            saves[save.romKey] = sramAt(save.area);
        return saves;
    }
    QStringList backupFiles() const {
        return QDir(saves.backupDir()).entryList({"*.sav"}, QDir::Files, QDir::Name);
    }
    bool unfinished() const { return sram::UnfinishedSaves(saves.backupDir()).exists(); }
    QString listText() const {
        return QString::fromUtf8(
            talvik::test::readFile(sram::UnfinishedSaves(saves.backupDir()).listPath()));
    }
    // The lines of the first waiting list that name saves and their files.
    QStringList listedSaves() const {
        QStringList lines = listText().split('\n');
        lines.removeIf([](const QString& line) { return line.startsWith("cartridge\t"); });
        return lines;
    }
    // Pulls the cartridge while the banks go out; the job fails and leaves its saves waiting.
    std::unique_ptr<link::sim::SimCartridge> pullWhileFlashing() {
        std::unique_ptr<link::sim::SimCartridge> pulled;
        trigger.ending = "\" : ";
        trigger.action = [&] {
            device.atAccess(device.accessCount() + 40000, [&] { pulled = device.takeCartridge(); });
        };
        EXPECT_EQ(flashList(), link::FlashOutcome::WriteError);
        EXPECT_TRUE(pulled);
        return pulled;
    }
    // Puts `next` into the slot and gives back what was there.
    std::unique_ptr<link::sim::SimCartridge> swapCartridge(
        std::unique_ptr<link::sim::SimCartridge> next) {
        std::unique_ptr<link::sim::SimCartridge> out = device.takeCartridge();
        device.insertCartridge(std::move(next));
        link.scanTick();
        return out;
    }
    static std::unique_ptr<link::sim::SimCartridge> erasedCartridge() {
        return std::make_unique<link::sim::SimCartridge>(link::sim::CartKind::Flash16M,
                                                         std::vector<std::uint8_t>{},
                                                         std::vector<std::uint8_t>{});
    }
    // The file the log names as the whole SRAM kept before waiting saves went in; empty for none.
    QString wholeSramBackup() const {
        const QStringList lines = logged();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->startsWith("The SRAM of the cartridge as it is, before the saves of the "
                                 "unfinished flash go into it, is kept in \""))
                return line->section('"', 1, 1);
        return {};
    }
    QStringList logged() const { return talvik::test::logMessages(log.lines()); }
    // Every game of the cartridge that had a save before finds it in its area now.
    void expectSavesFollowed(const std::map<QString, QByteArray>& before) {
        int checked = 0;
        for (const sram::GameSave& save : cartLayout().saves) {
            const auto old = before.find(save.romKey);
            if (old == before.end()) continue;
            EXPECT_EQ(sramAt(save.area), old->second) << save.title.toStdString();
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }

    talvik::test::RecordingMessages messages;
    link::FlashJob job{link, messages};
    sram::FlashSaves saves{sram::SramEnvironment{link, app, settings, pump}};
    LogTrigger trigger;
    QString menuPath;
    std::map<std::string, int> rows;
};

// List A holds own and shared saves of one and four banks, and a game without one; list B
// reorders it, adds two games and leaves one out.
class ListChange : public FlashSavesTest {
protected:
    const std::vector<const char*> listA = {"OWN ONE", "SHARED ONE", "OWN FOUR", "SHARED TWO",
                                            "NO SAVE", "LEAVES",     "MOVES"};
    const std::vector<const char*> listB = {"NEW ONE", "MOVES",      "OWN FOUR", "SHARED TWO",
                                            "OWN ONE", "SHARED ONE", "NEW FOUR"};

    void SetUp() override {
        for (auto [title, ram, share] :
             std::vector<std::tuple<const char*, quint8, const char*>>{{"OWN ONE", 2, "No"},
                                                                       {"SHARED ONE", 2, "Yes"},
                                                                       {"OWN FOUR", 3, "No"},
                                                                       {"SHARED TWO", 2, "Yes"},
                                                                       {"NO SAVE", 0, nullptr},
                                                                       {"LEAVES", 2, "No"},
                                                                       {"MOVES", 2, "No"},
                                                                       {"NEW ONE", 2, "No"},
                                                                       {"NEW FOUR", 3, "No"}})
            game(title, ram, share, gameUnits);
        flashListAWithSaves();
        ASSERT_EQ(before.size(), 6u);
        compose(listB);
    }
    void flashListAWithSaves() {
        compose(listA);
        ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
        before = playEveryGame();
    }
    // A second cartridge holding a MultiROM of other games, some of them in list B, with saves
    // other than list A's; the first one is back in the slot, list B composed.
    struct OtherCartridge {
        std::unique_ptr<link::sim::SimCartridge> cartridge;
        std::map<QString, QByteArray> saves;
    };
    OtherCartridge prepareOtherCartridge() {
        OtherCartridge other;
        std::unique_ptr<link::sim::SimCartridge> first = swapCartridge(erasedCartridge());
        compose({"NEW FOUR", "OWN ONE", "LEAVES"});
        EXPECT_EQ(flashList(), link::FlashOutcome::Flashed);
        other.saves = playEveryGame(101);
        other.cartridge = swapCartridge(std::move(first));
        compose(listB);
        return other;
    }
    // Waiting saves, and then a backup folder that takes no file: the flash does not start, the
    // user is told, and the saves go in once the folder takes files again.
    void expectNothingFlashedWhileTheSramCannotBeKept(const std::function<void()>& block,
                                                      const std::function<void()>& unblock) {
        swapCartridge(pullWhileFlashing());
        const QString waiting = listText();
        const std::vector<std::uint8_t> rom = device.cartridge().rom();
        const std::vector<std::uint8_t> sram = device.cartridge().sram();
        block();
        EXPECT_EQ(flashList(), link::FlashOutcome::Refused);
        unblock();
        EXPECT_TRUE(device.cartridge().rom() == rom);
        EXPECT_TRUE(device.cartridge().sram() == sram);
        const QStringList lines = logged();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return line.startsWith("ERROR: The SRAM of the cartridge could not be kept in \"" +
                                   QDir::toNativeSeparators(saves.backupDir()) + "\": ");
        })) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains(
            "FLASH ERROR: The saves of the cartridge could not be kept. Nothing was flashed."));
        EXPECT_TRUE(
            messages.shown.contains("ERROR: The saves of the cartridge could not be kept, "
                                    "so nothing was flashed. The log says why."));
        EXPECT_EQ(listText(), waiting);

        ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
        expectSavesFollowed(before);
        EXPECT_EQ(talvik::test::readFile(wholeSramBackup()),
                  QByteArray(reinterpret_cast<const char*>(sram.data()), 16 * kSramBank));
    }
    std::map<QString, QByteArray> before;
    // The size of every game, in 32 KB units.
    int gameUnits = 1;
};

}  // namespace talvik::sram::test
