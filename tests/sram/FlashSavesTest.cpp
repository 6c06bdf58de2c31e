// Saves follow their games: a MultiROM list flashed over a cartridge whose games have saves,
// through the real image builder, flash job and simulated X-Changer.
#include "FlashSavesFixture.h"

#include <QDir>

using namespace talvik;
using talvik::sram::test::FlashSavesTest;
using talvik::sram::test::kSramBank;
using talvik::sram::test::ListChange;
using talvik::test::readFile;
using talvik::test::writeFile;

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
        std::unique_ptr<link::sim::SimCartridge> pulled;
        trigger.ending = c.when;
        trigger.action = [&] {
            device.atAccess(device.accessCount() + 40000, [&] { pulled = device.takeCartridge(); });
        };
        EXPECT_EQ(flashList(), c.outcome);
        ASSERT_TRUE(pulled);
        EXPECT_TRUE(unfinished());
        EXPECT_TRUE(logged().join('\n').contains("the next flash writes them into their games"));

        // Back in the slot, the same list is flashed again: the kept files, not the SRAM the
        // broken job left, go into the new banks, after that SRAM is kept whole.
        device.insertCartridge(std::move(pulled));
        link.scanTick();
        const QByteArray sramLeft = sramAt({sram::kKind1024kbit, 0});
        ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
        expectSavesFollowed(before);
        EXPECT_FALSE(unfinished());
        ASSERT_FALSE(wholeSramBackup().isEmpty()) << logged().join('\n').toStdString();
        EXPECT_EQ(readFile(wholeSramBackup()), sramLeft);
        // The cartridge as list A left it, for the next case.
        flashListAWithSaves();
        compose(listB);
    }
}

TEST_F(ListChange, AFlashWithoutKeepingLeavesTheWaitingSavesInTheirFilesOnly) {
    std::unique_ptr<link::sim::SimCartridge> pulled;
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

// Another cartridge, with a MultiROM and saves of its own, is flashed while the saves of a
// broken-off flash wait: its saves follow its games, and the waiting ones stay in their files
// until their cartridge comes back.
TEST_F(ListChange, AnotherCartridgeKeepsItsSavesWhileTheWaitingOnesWaitForTheirs) {
    OtherCartridge other = prepareOtherCartridge();
    std::unique_ptr<link::sim::SimCartridge> halfFlashed = pullWhileFlashing();
    ASSERT_TRUE(unfinished());
    const QStringList waiting = listedSaves();
    const QStringList files = backupFiles();

    swapCartridge(std::move(other.cartridge));
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    expectSavesFollowed(other.saves);
    EXPECT_TRUE(logged().contains(
        "The saves of the unfinished flash listed in \"" +
        QDir::toNativeSeparators(sram::UnfinishedSaves(saves.backupDir()).listPath()) +
        "\" stay in their files: this cartridge is not the one they were kept from."));
    EXPECT_TRUE(wholeSramBackup().isEmpty());
    EXPECT_EQ(listedSaves(), waiting);
    EXPECT_EQ(sram::UnfinishedSaves::waitingIn(saves.backupDir()).size(), 1u)
        << "the other cartridge's own list is done with";
    for (const QString& file : files)
        EXPECT_TRUE(backupFiles().contains(file)) << file.toStdString();
    // Flashed without keeping, it does not retire another cartridge's saves either.
    settings.KeepSaves = false;
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    EXPECT_EQ(listedSaves(), waiting);
    settings.KeepSaves = true;

    swapCartridge(std::move(halfFlashed));
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    expectSavesFollowed(before);
    EXPECT_FALSE(wholeSramBackup().isEmpty());
    EXPECT_TRUE(sram::UnfinishedSaves::waitingIn(saves.backupDir()).empty());
}

// Two cartridges broke off their flashes, and an erased one may be either: neither's saves go
// into it, and both go on waiting.
TEST_F(ListChange, ACartridgeThatMayBeEitherOfTwoGetsNeithersSaves) {
    OtherCartridge other = prepareOtherCartridge();
    pullWhileFlashing();
    swapCartridge(std::move(other.cartridge));
    pullWhileFlashing();
    const std::vector<sram::UnfinishedSaves> lists =
        sram::UnfinishedSaves::waitingIn(saves.backupDir());
    ASSERT_EQ(lists.size(), 2u);
    QStringList texts;
    for (const sram::UnfinishedSaves& list : lists) texts << readFile(list.listPath());

    device.insertCartridge(erasedCartridge());
    link.scanTick();
    const QByteArray sramBefore = sramAt({sram::kKind1024kbit, 0});
    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    EXPECT_EQ(sramAt({sram::kKind1024kbit, 0}), sramBefore);
    EXPECT_TRUE(logged().contains("The saves of 2 unfinished flashes wait in \"" +
                                  QDir::toNativeSeparators(saves.backupDir()) +
                                  "\", and this cartridge may be the one of any of them; none of "
                                  "them is written into it, and they stay in their files."));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(readFile(lists[i].listPath()), texts[i]);
}

// A list as the version before wrote it names no cartridge: it is taken as it always was.
TEST_F(ListChange, AListOfTheVersionBeforeIsStillTaken) {
    swapCartridge(pullWhileFlashing());
    const QStringList lines = listedSaves();
    ASSERT_GT(lines.size(), 2);
    ASSERT_NE(lines.join('\n'), listText());
    writeFile(sram::UnfinishedSaves(saves.backupDir()).listPath(), lines.join('\n').toUtf8());

    ASSERT_EQ(flashList(), link::FlashOutcome::Flashed);
    expectSavesFollowed(before);
    EXPECT_FALSE(unfinished());
}

TEST_F(ListChange, NothingIsFlashedWhileTheSramCannotBeKeptOnAFullDisk) {
    const talvik::test::SmallTmpfs disk(600);
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here";
    app.programDir = disk.path() + '/';
    expectNothingFlashedWhileTheSramCannotBeKept([&] { disk.fill(); }, [&] { disk.unfill(); });
}

TEST_F(ListChange, NothingIsFlashedWhileTheSramCannotBeKeptInAFolderThatTakesNoFile) {
    const QString folder = saves.backupDir();
    const auto readOnly = [&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    const auto writable = [&] {
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    const QString probe = QDir(folder).filePath("probe");
    ASSERT_TRUE(QDir().mkpath(folder));
    readOnly();
    const bool ignored = QFile(probe).open(QIODevice::WriteOnly);
    writable();
    QFile::remove(probe);
    if (ignored) GTEST_SKIP() << "running with rights that ignore folder permissions";
    expectNothingFlashedWhileTheSramCannotBeKept(readOnly, writable);
}
