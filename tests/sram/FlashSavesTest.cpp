// Saves follow their games: a MultiROM list flashed over a cartridge whose games have saves,
// through the real image builder, flash job and simulated X-Changer.
#include "multirom/ComposerFixture.h"

#include "link/FlashJob.h"
#include "link/XChangerLink.h"
#include "link/sim/SimulatedXChanger.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "sram/FlashSaves.h"
#include "support/FakePorts.h"

#include <QDir>
#include <map>

using namespace talvik;
using talvik::multirom::test::Game;
using talvik::test::readFile;
using talvik::test::writeFile;

namespace {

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

class FlashSavesTest : public multirom::test::ComposerFixture {
protected:
    FlashSavesTest() {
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
        device.insertCartridge(std::make_unique<sim::SimCartridge>(
            sim::CartKind::Flash16M, std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{}));
        link.scanTick();
    }

    // Library rows of the games, by title; the list is put together from them.
    int game(const char* title, quint8 ramSize, const char* share = nullptr) {
        if (!rows.count(title)) {
            rows[title] = addLibraryRom(QString::fromLatin1(title) + ".gb",
                                        Game(title, 1, ramSize, quint8(rows.size() + 3)));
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
    // Gives every area of the cartridge's layout a save of its own; shared games get one.
    std::map<QString, QByteArray> playEveryGame() {
        std::map<QString, QByteArray> saves;
        auto& sram = device.cartridge().sramBytes();
        for (const sram::GameSave& save : cartLayout().saves) {
            for (int i = 0; i < sram::banksOfKind(save.area.kind) * kSramBank; ++i)
                sram[save.area.firstBank * kSramBank + i] =
                    std::uint8_t((i * 13 + save.area.firstBank * 29 + save.area.kind) & 0xFF);
        }
        for (const sram::GameSave& save : cartLayout().saves)
            saves[save.romKey] = sramAt(save.area);
        return saves;
    }
    QStringList backupFiles() const {
        return QDir(saves.backupDir()).entryList({"*.sav"}, QDir::Files, QDir::Name);
    }
    bool unfinished() const { return sram::UnfinishedSaves(saves.backupDir()).exists(); }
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

    sim::SimulatedXChanger device;
    talvik::test::CallbackPump linkPump;
    link::PortIo io{device, linkPump};
    link::XChangerLink link{io, log, app, settings};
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
            game(title, ram, share);
        flashListAWithSaves();
        ASSERT_EQ(before.size(), 6u);
        compose(listB);
    }
    void flashListAWithSaves() {
        compose(listA);
        ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
        before = playEveryGame();
    }
    std::map<QString, QByteArray> before;
};

}  // namespace

TEST_F(ListChange, EveryKeptGameFindsItsSaveInItsNewBanks) {
    const QByteArray leaving = sramAt(areaOf("LEAVES"));
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);

    expectSavesFollowed(before);
    // The list's own allocation put the games where the cartridge now says they are.
    EXPECT_EQ(areaOf("MOVES"), (sram::SramArea{sram::kKind64kbit, 1}));
    EXPECT_EQ(areaOf("OWN FOUR"), (sram::SramArea{sram::kKind256kbit, 2}));
    EXPECT_EQ(areaOf("SHARED ONE"), (sram::SramArea{sram::kKind64kbit, 15}));
    const QStringList lines = logged();
    EXPECT_TRUE(lines.contains("The save of \"MOVES\" moved from bank 6 to bank 1."));
    EXPECT_TRUE(lines.contains("The save of \"OWN FOUR\" moved from banks 1-4 to banks 2-5."));
    EXPECT_TRUE(lines.contains("The save of \"SHARED TWO\" stays in bank 15."));
    EXPECT_TRUE(lines.contains("Saves: 3 moved, 2 in place, 1 dropped."));
    // The game that left keeps its save in the backup folder, named in the log.
    const auto dropped = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.startsWith("The save of \"LEAVES\" is dropped from the cartridge");
    });
    ASSERT_NE(dropped, lines.end());
    EXPECT_EQ(readFile(dropped->section('"', 3, 3)), leaving);
    EXPECT_FALSE(unfinished());
}

TEST_F(ListChange, APulledCartridgeLosesNoSave) {
    struct Case {
        const char* name;
        QString when;  // the log line after which the cartridge is pulled
        link::FlashOutcome outcome;
    };
    for (const Case& c : {Case{"while flashing", "\" : ", link::FlashOutcome::WriteError},
                          Case{"while the saves go back", "MultiROM flashed OK",
                               link::FlashOutcome::SavesNotWritten}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<sim::SimCartridge> pulled;
        trigger.ending = c.when;
        trigger.action = [&] {
            device.atAccess(device.accessCount() + 40000, [&] { pulled = device.takeCartridge(); });
        };
        EXPECT_EQ(flashList(), c.outcome);
        ASSERT_TRUE(pulled);
        EXPECT_TRUE(unfinished());
        EXPECT_TRUE(logged().join('\n').contains("the next flash writes them into their games"));

        // Back in the slot, the same list is flashed again: the kept files, not the SRAM the
        // broken job left, go into the new banks.
        device.insertCartridge(std::move(pulled));
        link.scanTick();
        ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
        expectSavesFollowed(before);
        EXPECT_FALSE(unfinished());
        // The cartridge as list A left it, for the next case.
        flashListAWithSaves();
        compose(listB);
    }
}

TEST_F(ListChange, AFlashWithoutKeepingLeavesTheWaitingSavesInTheirFilesOnly) {
    std::unique_ptr<sim::SimCartridge> pulled;
    trigger.ending = "\" : ";
    trigger.action = [&] {
        device.atAccess(device.accessCount() + 40000, [&] { pulled = device.takeCartridge(); });
    };
    ASSERT_EQ(flashList(), link::FlashOutcome::WriteError);
    device.insertCartridge(std::move(pulled));
    link.scanTick();
    const QStringList files = backupFiles();

    settings.KeepSaves = false;
    const QByteArray sramBefore = sramAt({sram::kKind1024kbit, 0});
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    EXPECT_EQ(sramAt({sram::kKind1024kbit, 0}), sramBefore);
    EXPECT_FALSE(unfinished());
    EXPECT_EQ(backupFiles(), files);
    // Kept on again, a later flash moves what the cartridge holds now, not the old files.
    settings.KeepSaves = true;
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    EXPECT_EQ(sramAt({sram::kKind1024kbit, 0}), sramBefore);
}

TEST_F(ListChange, TheQuestionNamesWhatIsThereAndCancelLeavesItAll) {
    struct Answering final : MessageBoxPort {
        MessageResult answer = MessageResult::Cancel;
        QStringList texts;
        std::vector<MessageButtons> buttons;
        MessageResult show(const QString&, const QString& text, MessageIcon,
                           MessageButtons shown) override {
            texts << text;
            buttons.push_back(shown);
            return answer;
        }
    } answering;
    link::FlashJob asking(link, answering);
    asking.setSaveKeeper(&saves);
    asking.setAskBeforeOverwrite(true);
    const QByteArray romBefore =
        QByteArray(reinterpret_cast<const char*>(device.cartridge().rom().data()), 8 * 32768);
    const QString image = dir.filePath("b.gbc");
    ASSERT_TRUE(multirom::BuildMultiRomImage(
                    {entries, multirom::MenuSettings{}, menuPath, patches, log}, image)
                    .written());

    EXPECT_EQ(asking.flashRomFile(image), link::FlashOutcome::Cancelled);
    ASSERT_EQ(answering.texts.size(), 1);
    EXPECT_EQ(answering.texts[0],
              "The cartridge holds a MultiROM of 7 games; 5 of its 6 saves will be kept, the "
              "other stays in the backup folder only, as its game is not in the new "
              "image.\n\nFlash over it?");
    EXPECT_EQ(answering.buttons[0], MessageButtons::FlashCancel);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(device.cartridge().rom().data()), 8 * 32768),
              romBefore);
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_TRUE(logged().contains("Flash cancelled: the cartridge was left as it was."));

    // Keeping switched off: asked all the same, and the saves stay where they are.
    settings.KeepSaves = false;
    answering.answer = MessageResult::Ok;
    const QByteArray sramBefore = sramAt({sram::kKind1024kbit, 0});
    EXPECT_EQ(asking.flashRomFile(image), link::FlashOutcome::Flashed);
    EXPECT_EQ(answering.texts.last(),
              "The cartridge holds a MultiROM of 7 games; its saves stay where they are (keeping "
              "saves is switched off).\n\nFlash over it?");
    EXPECT_EQ(sramAt({sram::kKind1024kbit, 0}), sramBefore);
    EXPECT_TRUE(backupFiles().isEmpty());
}

TEST_F(ListChange, ASingleGameFlashedOverTheMultiRomTakesItsSaveToBankZero) {
    const QByteArray moves = before.at(sram::romKeyOf(
        library::CheckRomFile(libraryRows.cell(rows.at("MOVES"), library::Column::File)).header));
    EXPECT_EQ(job.flashRomFile(libraryRows.cell(rows.at("MOVES"), library::Column::File)),
              link::FlashOutcome::Flashed);
    EXPECT_EQ(sramAt({sram::kKind64kbit, 0}), moves);
    EXPECT_TRUE(logged().contains("The save of \"MOVES\" moved from bank 6 to bank 0."));
    EXPECT_TRUE(logged().contains("Saves: 1 moved, 0 in place, 5 dropped."));
}

TEST_F(FlashSavesTest, TheSramOfALayoutThatCannotBeReadIsKeptWhole) {
    // Flash that holds no game, over SRAM that holds something all the same.
    auto& sram = device.cartridge().sramBytes();
    for (std::size_t i = 0; i < sram.size(); ++i) sram[i] = std::uint8_t(i * 7);
    const QByteArray whole(reinterpret_cast<const char*>(sram.data()), 16 * kSramBank);
    game("ANY GAME", 2);
    compose({"ANY GAME"});

    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    const QStringList files = backupFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("cartridge SRAM_"));
    EXPECT_EQ(readFile(QDir(saves.backupDir()).filePath(files[0])), whole);
}
