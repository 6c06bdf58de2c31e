/*
 * Drives PatchEditor through the steps of a user on a PatchStore in memory, then checks both what
 * the editor shows and what the store holds. The store keeps patches as entries and ties them to a
 * ROM key by two kinds of links: offered links decide which lines appear, enabled links which of
 * them are checked. Field edits go to the selected line, so a test first shows a ROM and then adds
 * or selects a patch. Messages for refused switches are collected for comparison.
 */
#include "patching/PatchEditor.h"

#include "patching/PatchStore.h"
#include "patching/PatchStoreFile.h"
#include "support/ErrorBoxes.h"
#include "support/OpenFileAnswer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::patching;
using namespace talvik::test;

namespace {

// The first value is the key that links are stored under, the second a title padded to 14
// characters, which the caption shows with its spaces.
const EditorRom kGame{"A30F5B", "TETRIS        "};
const EditorRom kOther{"11A401", "OTHER         "};

class PatchEditorTest : public ::testing::Test {
protected:
    // A patch for `rom` with the given fields, made through the editor.
    QString makePatch(const QString& description, const QString& kind, const QString& code) {
        // A new patch becomes the selected line, so the calls after this one edit it. The kind has
        // to be chosen before the code is typed: a new patch is Game Genie, whose codes are turned
        // into capitals, and a file path typed too early would lose its case.
        m_editor.addPatch();
        m_editor.editDescription(description);
        m_editor.chooseKind(kind);
        m_editor.typeCode(code);
        return m_editor.lines()[m_editor.selectedLine()].id;
    }
    std::vector<QString> lineIds() const {
        std::vector<QString> ids;
        for (const EditorLine& line : m_editor.lines()) ids.push_back(line.id);
        return ids;
    }

    QTemporaryDir m_dir;
    PatchStore m_store;
    talvik::test::ErrorBoxes m_messages;
    // Declared after the store and the message boxes, since it is constructed from both.
    PatchEditor m_editor{m_store, m_messages};
};

TEST_F(PatchEditorTest, EmptyMultiRomListShowsNothingAndAddsNothing) {
    // With no ROM there is no key to link a patch to, so addPatch must leave the store without
    // even an unlinked entry.
    m_editor.showRomPatches(std::nullopt);
    m_editor.addPatch();
    EXPECT_TRUE(m_editor.caption().isEmpty());
    EXPECT_TRUE(m_editor.lines().empty());
    EXPECT_TRUE(m_store.entries().empty());
    EXPECT_EQ(m_editor.selectedLine(), -1);
}

TEST_F(PatchEditorTest, NewPatchIsGameGenieSwitchedOffAndOfferedUnderTheRom) {
    m_editor.showRomPatches(kGame);
    EXPECT_EQ(m_editor.caption(), QStringLiteral("Patch for ROM \"TETRIS        \""));
    m_editor.addPatch();
    ASSERT_EQ(m_editor.lines().size(), 1u);
    const EditorLine& line = m_editor.lines()[0];
    EXPECT_EQ(line.text, "New Patch");
    EXPECT_FALSE(line.checked);
    EXPECT_EQ(m_editor.kind(), kKindGameGenie);
    // The entry is in the store as soon as the patch is added, with an empty code, before any
    // field is edited.
    EXPECT_EQ(m_store.entries(),
              (std::vector<PatchEntry>{{line.id, "New Patch", "Game Genie", ""}}));
    // An offered link alone makes the patch appear under this ROM. Switching it on takes an
    // enabled link as well.
    EXPECT_EQ(m_store.offeredLinks(), (std::vector<PatchLink>{{"A30F5B", line.id}}));
}

TEST_F(PatchEditorTest, EditsGoIntoTheSelectedPatchWithCodesInCapitals) {
    m_editor.showRomPatches(kGame);
    const QString id = makePatch("Lives", kKindGameGenie, "00a-17b-c49");
    EXPECT_EQ(m_editor.code(), "00A-17B-C49");
    EXPECT_FALSE(m_editor.codeMarkedInvalid());
    EXPECT_EQ(*m_store.findEntry(id), (PatchEntry{id, "Lives", "Game Genie", "00A-17B-C49"}));
    EXPECT_EQ(m_editor.lines()[0].text, "Lives");

    // Game Genie codes consist of hex digits, so the g makes this one invalid.
    m_editor.typeCode("3e8-4ag");
    EXPECT_TRUE(m_editor.codeMarkedInvalid());

    // A path keeps its case; the kind decides label, browse button and colour.
    m_editor.chooseKind(kKindIps);
    m_editor.typeCode("/roms/Hack.ips");
    EXPECT_EQ(m_store.findEntry(id)->code, "/roms/Hack.ips");
    EXPECT_EQ(m_editor.codeLabel(), "File");
    EXPECT_TRUE(m_editor.browseVisible());
    EXPECT_FALSE(m_editor.codeMarkedInvalid());
    m_editor.chooseKind(kKindGameGenie);
    EXPECT_EQ(m_editor.codeLabel(), "Code");
    EXPECT_FALSE(m_editor.browseVisible());
}

struct SwitchCase {
    const char* name;
    const char* kind;
    const char* code;  // "<ips>" stands for an existing IPS file
    CheckOutcome outcome;
    // A null pointer means that no message may appear.
    const char* message;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture with the parameter interface, so the parameterised test can use makePatch and
// the fixture's members.
class PatchEditorSwitch : public PatchEditorTest,
                          public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(PatchEditorSwitch, RefusesWhatCannotBeApplied) {
    const SwitchCase& c = GetParam();
    const QString ips = m_dir.filePath("real.ips");
    // A header followed at once by the end marker is a complete patch without records.
    writeFile(ips, "PATCHEOF");
    m_editor.showRomPatches(kGame);
    // The placeholder becomes the file just written. Other IPS codes become paths in the temporary
    // folder, so deleted.ips names a file that does not exist. Game Genie codes are passed on
    // unchanged in the next statement.
    const QString code = QString::fromLatin1(c.code) == "<ips>" ? ips : m_dir.filePath(c.code);
    const QString id = makePatch("p", c.kind, c.kind == kKindGameGenie ? c.code : code);

    EXPECT_EQ(m_editor.setLineChecked(0, true), c.outcome);
    const bool on = c.outcome == CheckOutcome::SwitchedOn;
    EXPECT_EQ(m_editor.lines()[0].checked, on);
    // A refused switch must leave no enabled link behind, so that the unchecked line and the store
    // agree.
    const std::vector<PatchLink> expected =
        on ? std::vector<PatchLink>{{"A30F5B", id}} : std::vector<PatchLink>{};
    EXPECT_EQ(m_store.enabledLinks(), expected);
    EXPECT_EQ(m_messages.texts, c.message ? QStringList{c.message} : QStringList{});
}

// An empty code is refused like a wrong one, and the short form with six digits is enough to
// switch on. The function at the end builds test names from the case names, which must therefore
// be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatchEditorSwitch,
    ::testing::Values(SwitchCase{"ValidCode", "Game Genie", "3E8-4AF", CheckOutcome::SwitchedOn,
                                 nullptr},
                      SwitchCase{"InvalidCode", "Game Genie", "3E8-4AG", CheckOutcome::InvalidCode,
                                 "This is not a valid GameGenie-code."},
                      SwitchCase{"EmptyCode", "Game Genie", "", CheckOutcome::InvalidCode,
                                 "This is not a valid GameGenie-code."},
                      SwitchCase{"IpsFileThere", "IPS", "<ips>", CheckOutcome::SwitchedOn, nullptr},
                      SwitchCase{"IpsFileGone", "IPS", "deleted.ips", CheckOutcome::MissingIpsFile,
                                 "IPS-file does not exist."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PatchEditorTest, LeavingAnInvalidCodeSwitchesThePatchOff) {
    m_editor.showRomPatches(kGame);
    const QString id = makePatch("p", kKindGameGenie, "3E8-4AF");
    ASSERT_EQ(m_editor.setLineChecked(0, true), CheckOutcome::SwitchedOn);
    m_editor.leaveCode();
    EXPECT_TRUE(m_editor.lines()[0].checked);  // still valid: stays on

    // With five digits the code is no longer valid. Leaving the field removes the enabled link but
    // keeps the typed text in the entry.
    m_editor.typeCode("3E8-4A");
    m_editor.leaveCode();
    EXPECT_FALSE(m_editor.lines()[0].checked);
    EXPECT_TRUE(m_store.enabledLinks().empty());
    EXPECT_EQ(m_store.findEntry(id)->code, "3E8-4A");
}

TEST_F(PatchEditorTest, SwitchingOffRemovesTheLinkAndClickingSelectsFirst) {
    m_editor.showRomPatches(kGame);
    const QString a = makePatch("a", kKindGameGenie, "3E8-4AF");
    const QString b = makePatch("b", kKindGameGenie, "00A-17B-C49");
    EXPECT_EQ(m_editor.setLineChecked(0, true), CheckOutcome::SwitchedOn);
    EXPECT_EQ(m_editor.selectedLine(), 0);
    EXPECT_EQ(m_editor.code(), "3E8-4AF");
    m_editor.setLineChecked(1, true);
    EXPECT_EQ(m_editor.setLineChecked(0, false), CheckOutcome::SwitchedOff);
    EXPECT_EQ(m_store.enabledLinks(), (std::vector<PatchLink>{{"A30F5B", b}}));
    // The line is already off, so the same call now reports Unchanged instead of a second
    // SwitchedOff.
    EXPECT_EQ(m_editor.setLineChecked(0, false), CheckOutcome::Unchanged);
    Q_UNUSED(a);
}

TEST_F(PatchEditorTest, EachRowShowsItsOwnPatchesAndSwitches) {
    m_editor.showRomPatches(kGame);
    const QString mine = makePatch("mine", kKindGameGenie, "3E8-4AF");
    m_editor.setLineChecked(0, true);
    m_editor.showRomPatches(kOther);
    const QString theirs = makePatch("theirs", kKindGameGenie, "00A-17B-C49");
    // This link has no entry behind it. The editor must leave it out, so only the real patch is
    // listed for kOther below.
    m_store.appendOffered("11A401", "-99");  // a patch whose ID has vanished

    // The key in small letters and a different title still bring up the patch with its switch on:
    // patches belong to the key, whatever its letter case, and not to the title.
    m_editor.showRomPatches(EditorRom{"a30f5b", "SAME KEY      "});
    EXPECT_EQ(m_editor.caption(), "Patch for ROM \"SAME KEY      \"");
    EXPECT_EQ(m_editor.lines(), (std::vector<EditorLine>{{mine, "mine", true}}));
    EXPECT_EQ(m_editor.description(), "mine");

    m_editor.showRomPatches(kOther);
    EXPECT_EQ(m_editor.lines(), (std::vector<EditorLine>{{theirs, "theirs", false}}));
    EXPECT_EQ(m_editor.code(), "00A-17B-C49");
}

TEST_F(PatchEditorTest, ShowingPatchesStoresNothing) {
    // The kind is neither of the two used elsewhere and the code is in small letters. If filling
    // the fields ran the same steps as typing, the entry could come back altered.
    m_store.appendEntry({"7", "odd", "Something else", "3e8-4af"});
    m_store.appendOffered("A30F5B", "7");
    const std::vector<PatchEntry> before = m_store.entries();
    m_editor.showRomPatches(kGame);
    m_editor.selectLine(0);
    EXPECT_EQ(m_store.entries(), before);
    // Leaving the field then finds no Game Genie patch to switch off.
    m_editor.leaveCode();
    EXPECT_EQ(m_store.entries(), before);
}

TEST_F(PatchEditorTest, DeletedPatchKeepsItsEntryAndItsIdIsNotReused) {
    m_editor.showRomPatches(kGame);
    const QString a = makePatch("a", kKindGameGenie, "3E8-4AF");
    const QString b = makePatch("b", kKindGameGenie, "3E8-4AF");
    m_editor.setLineChecked(1, true);
    m_editor.deletePatch();

    EXPECT_EQ(lineIds(), std::vector<QString>{a});
    EXPECT_EQ(m_editor.selectedLine(), 0);
    EXPECT_EQ(m_editor.description(), "a");
    EXPECT_TRUE(m_store.enabledLinks().empty());
    EXPECT_EQ(m_store.offeredLinks(), (std::vector<PatchLink>{{"A30F5B", a}}));
    // Deleting takes away both links but not the entry, so b can still be found by its ID.
    ASSERT_NE(m_store.findEntry(b), nullptr);

    m_editor.addPatch();
    const QString c = m_editor.lines().back().id;
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);

    // Deleting the first line leaves nothing selected and the fields empty.
    m_editor.selectLine(0);
    m_editor.deletePatch();
    // Moving to the line before gives 0 - 1 = -1, although c is still in the list.
    EXPECT_EQ(m_editor.selectedLine(), -1);
    EXPECT_TRUE(m_editor.description().isEmpty());
    EXPECT_TRUE(m_editor.kind().isEmpty());
}

TEST_F(PatchEditorTest, DraggingTheThirdOntoTheFirstIsSavedInThatOrder) {
    m_editor.showRomPatches(kOther);
    // This link of another ROM is stored ahead of the others. Reordering the patches of kGame must
    // leave it in its place.
    const QString foreign = makePatch("x", kKindGameGenie, "3E8-4AF");
    m_editor.showRomPatches(kGame);
    const QString a = makePatch("a", kKindGameGenie, "3E8-4AF");
    const QString b = makePatch("b", kKindGameGenie, "3E8-4AF");
    const QString c = makePatch("c", kKindGameGenie, "3E8-4AF");

    // Taking index 2 to index 0 turns a, b, c into c, a, b. The selection goes with the moved
    // patch.
    m_editor.movePatch(2, 0);
    EXPECT_EQ(lineIds(), (std::vector<QString>{c, a, b}));
    EXPECT_EQ(m_editor.selectedLine(), 0);
    EXPECT_EQ(m_editor.description(), "c");

    const QString path = patchStorePath(m_dir.path());
    ASSERT_TRUE(SavePatchStore(m_store, path));
    // Splitting at the line feed leaves the carriage return on each line, which is why the
    // expected lines end in one. The offered links start at index 2, each as key, space and ID.
    const QList<QByteArray> lines = readFile(path).split('\n');
    EXPECT_EQ(
        lines.mid(2, 4),
        (QList<QByteArray>{"11A401 " + foreign.toLatin1() + "\r", "A30F5B " + c.toLatin1() + "\r",
                           "A30F5B " + a.toLatin1() + "\r", "A30F5B " + b.toLatin1() + "\r"}));
    // Showing the ROM again reads the lines from the store, so the new order is proved to be in
    // the links and not just in the view.
    m_editor.showRomPatches(kGame);
    EXPECT_EQ(lineIds(), (std::vector<QString>{c, a, b}));
}

TEST_F(PatchEditorTest, DroppingATextFileAndAnIpsFileAddsOnePatch) {
    const QString text = m_dir.filePath("readme.txt");
    const QString ips = m_dir.filePath("Translation.ips");
    // One letter short of the IPS header, so the file starts like a patch without being one.
    writeFile(text, "PATC");
    writeFile(ips, "PATCHEOF");
    m_editor.showRomPatches(kGame);

    // The text file, the missing file and the folder are passed over, and the result counts the
    // patches added. The file name becomes the description and the full path the code.
    EXPECT_EQ(m_editor.dropFiles({text, m_dir.filePath("gone.ips"), m_dir.path(), ips}), 1);
    ASSERT_EQ(m_editor.lines().size(), 1u);
    const EditorLine& line = m_editor.lines()[0];
    EXPECT_EQ(line.text, "Translation.ips");
    EXPECT_EQ(*m_store.findEntry(line.id), (PatchEntry{line.id, "Translation.ips", "IPS", ips}));
    EXPECT_EQ(m_editor.codeLabel(), "File");
    EXPECT_EQ(m_editor.setLineChecked(0, true), CheckOutcome::SwitchedOn);
}

TEST_F(PatchEditorTest, BrowsingPutsTheChosenPathIntoThePatch) {
    m_editor.showRomPatches(kGame);
    const QString id = makePatch("p", kKindIps, "");
    talvik::test::OpenFileAnswer dialogs;
    QString startDir = "/somewhere";
    // No answer has been set yet, so this call acts as a cancelled dialog and returns false.
    EXPECT_FALSE(m_editor.browseIpsFile(dialogs, startDir));
    EXPECT_EQ(dialogs.asked.filter, kIpsFileFilter);
    EXPECT_EQ(dialogs.asked.startDir, "/somewhere");

    // Neither the folder nor the file exists. Browsing stores the path all the same, since a
    // missing file is reported when the patch is switched on. The folder of the choice is written
    // back to startDir.
    dialogs.answer = m_dir.filePath("sub/Fix.ips");
    EXPECT_TRUE(m_editor.browseIpsFile(dialogs, startDir));
    EXPECT_EQ(m_store.findEntry(id)->code, m_dir.filePath("sub/Fix.ips"));
    EXPECT_EQ(startDir, m_dir.filePath("sub"));
}

}  // namespace
