// The "Patches" panel as the user meets it: typing, switching, leaving the code field, dropping
// files, dragging lines and the Delete key, each checked on the widgets and in the store.
#include "app/MessageBoxPort.h"
#include "patching/PatchStore.h"
#include "support/OpenFileAnswer.h"
#include "ui/patches/PatchesPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <memory>

using namespace talvik;
using namespace talvik::patching;

namespace {

// Drives a real PatchesPanel with key presses, mouse clicks and drag events, then compares its
// widgets, the messages it raised and the contents of the PatchStore. Each test builds its own
// Fixture, so no patch or message passes from one test to the next. A ROM has to be put on show
// with showRomPatches before makePatch can add a patch to it. Several checks depend on keyboard
// focus: leaving the code field is an action of its own, so the order of the setFocus calls in the
// helpers and tests matters.
const EditorRom kGame{QStringLiteral("A30F5B"), QStringLiteral("TETRIS")};
const EditorRom kOther{QStringLiteral("11A401"), QStringLiteral("OTHER")};

// Records each message together with what the user saw when it came up.
class RecordingMessages final : public MessageBoxPort {
public:
    // Taken inside show(), because the check state and the focus may change again once the call
    // returns. The focus pointer is meant for comparing with the fixture's widgets while the panel
    // is alive.
    struct Shown {
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
        // Also false when no list is set or no line is current.
        bool lineWasChecked;
        QWidget* focus;
    };
    // Null until the Fixture constructor sets it, since the list is found only after the panel has
    // been built from this object.
    QListWidget* list = nullptr;
    QList<Shown> shown;

    MessageResult show(const QString&, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override {
        // Reads the current line, not the line the message is about, so a test using
        // lineWasChecked needs the judged patch to be the current one.
        QListWidgetItem* item = list ? list->currentItem() : nullptr;
        shown.append({text, icon, buttons, item && item->checkState() == Qt::Checked,
                      QApplication::focusWidget()});
        // Answers at once, with no modal loop that would stop the test.
        return MessageResult::Ok;
    }
};

// A failing QVERIFY returns from this helper only: the test is marked as failed but its caller
// runs on. The QFile destructor closes the file, so the data is flushed before the panel looks at
// it.
void writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// One panel in a shown, active window over its own store.
struct Fixture {
    // The store and both ports stand before the panel because it is built from them. Members are
    // destroyed in reverse order, so the panel goes first, while they still exist.
    PatchStore store;
    RecordingMessages messages;
    talvik::test::OpenFileAnswer dialogs;
    ui::patches::PatchesPanel panel{store, messages, dialogs};
    // findChild matches type and object name together and gives null when nothing fits. A widget
    // renamed in the panel therefore has to be renamed here as well.
    QListWidget* list = panel.findChild<QListWidget*>(QStringLiteral("PatchList"));
    QLineEdit* description = panel.findChild<QLineEdit*>(QStringLiteral("PatchDescriptionEdit"));
    QComboBox* kind = panel.findChild<QComboBox*>(QStringLiteral("PatchKindBox"));
    QLabel* codeLabel = panel.findChild<QLabel*>(QStringLiteral("PatchCodeLabel"));
    QLineEdit* code = panel.findChild<QLineEdit*>(QStringLiteral("PatchCodeEdit"));
    QToolButton* browse = panel.findChild<QToolButton*>(QStringLiteral("BrowseIpsButton"));
    QLabel* caption = panel.findChild<QLabel*>(QStringLiteral("PatchCaption"));

    Fixture() {
        messages.list = list;
        panel.resize(700, 240);
        panel.show();
        // QApplication::focusWidget() and the focus changes need an active window, so the
        // constructor waits for activation before a test moves the focus.
        QApplication::setActiveWindow(&panel);
        if (!QTest::qWaitForWindowActive(&panel)) qWarning("panel window did not become active");
    }

    // Makes a patch the way the user does: the add button, then typing into the fields.
    void makePatch(const QString& text, const QString& patchKind, const QString& patchCode) {
        // Needs a ROM on show, and relies on the new patch becoming the one the fields edit.
        panel.addPatch();
        description->setFocus();
        // With the old text selected, the first typed character replaces it. An empty string types
        // nothing, so whatever the field held stays there.
        description->selectAll();
        // Real key events make the line edit report user edits character by character, which
        // setText() would not do.
        QTest::keyClicks(description, text);
        // "IPS" is the lower of the two items.
        if (kind->currentText() != patchKind)
            QTest::keyClick(kind, patchKind == kKindIps ? Qt::Key_Down : Qt::Key_Up);
        // The code field keeps the focus when makePatch returns. The next setFocus elsewhere, as
        // in toggleCurrentLine, therefore counts as leaving the code.
        code->setFocus();
        code->selectAll();
        QTest::keyClicks(code, patchCode);
    }
    QStringList lineTexts() const {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
        return texts;
    }
    // Keeps the store's own order, so comparing the ids before and after a drag shows whether the
    // store was reordered and not just the list.
    QStringList offeredIds() const {
        QStringList ids;
        for (const PatchLink& link : store.offeredLinks()) ids << link.patchId;
        return ids;
    }
    bool codeIsRed() const { return code->palette().color(QPalette::Text) == QColor(Qt::red); }
    // Clicks the check box at the left of a line.
    void clickBox(int row) {
        // The rectangle is in viewport coordinates, which is why the click below goes to the
        // viewport and not to the list.
        const QRect line = list->visualItemRect(list->item(row));
        QStyle* style = list->style();
        // The box is drawn one focus margin plus one pixel in from the left, and half its width
        // leads to its middle. With a margin of 2 and a box 13 wide that is 2 + 1 + 6 = 9 pixels.
        // Asking the style keeps the click on the box under whichever style is in use.
        const int x = line.left() +
                      style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1 +
                      style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list) / 2;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, line.center().y()));
    }
    // Toggles the current line's box from the keyboard, as the user can.
    void toggleCurrentLine() {
        // Taking the focus first makes the panel handle leaving the code field before the space
        // bar arrives. A current line must exist, since Space acts on that one.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Space);
    }
};

// The caller owns the result and must delete it; the drag events merely point to it.
QMimeData* filesMime(const QStringList& paths) {
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

// Sends a drag over the list and its drop at `at`; returns whether the list took it.
bool dropOnto(QListWidget* list, QMimeData* mime, QPoint at = {10, 10},
              Qt::DropAction action = Qt::CopyAction) {
    // Item views receive their drag events through the viewport, so that is where these are sent.
    QWidget* target = list->viewport();
    // Follows the order of a real drag: enter, move, drop. No QDrag is running, so the events have
    // no source widget to report.
    QDragEnterEvent enter(at, action, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter event gets no move or drop from Qt either, so the sequence
    // ends here.
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, action, mime, Qt::LeftButton, Qt::NoModifier);
    // The answer to the move is not looked at; the enter and the drop decide the result.
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), action, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// What dragging a line of `list` carries, as the list itself hands it to the drag.
std::unique_ptr<QMimeData> draggedLine(QListWidget* list, int row) {
    // The model hands over a new object that the caller owns, hence the unique_ptr.
    return std::unique_ptr<QMimeData>(list->model()->mimeData({list->model()->index(row, 0)}));
}

}  // namespace

class PatchesPanelTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row made there.
    void typedCodesBecomeCapitalsAndInvalidOnesRed_data();
    void typedCodesBecomeCapitalsAndInvalidOnesRed();
    void switchingOnIsRefusedWithItsMessage_data();
    void switchingOnIsRefusedWithItsMessage();
    void clickingABoxJudgesThePatchOfThatLine();
    void leavingAnInvalidCodeSwitchesThePatchOff();
    void droppingATextFileAndAnIpsFileAddsOnePatch();
    void draggingTheThirdLineOntoTheFirstReordersTheStore();
    void deleteKeyWithoutModifiersDeletesTheSelectedPatch();
    void eachRowShowsItsCaptionAndPatches();
    void browsingFillsThePathOfAnIpsPatch();
};

void PatchesPanelTest::typedCodesBecomeCapitalsAndInvalidOnesRed_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("red");
    // The codes are typed in small letters, so the shown column also proves the change to
    // capitals. The next row differs in its last character alone: G where this one has F.
    QTest::newRow("valid code") << kKindGameGenie << "3e8-4af"
                                << "3E8-4AF" << false;
    QTest::newRow("invalid code") << kKindGameGenie << "3e8-4ag"
                                  << "3E8-4AG" << true;
    // One character short of the valid code. It has to be red already while the code field has the
    // focus, without waiting for the user to leave it.
    QTest::newRow("unfinished code") << kKindGameGenie << "00a-17"
                                     << "00A-17" << true;
    // A path keeps its case and is never red, whatever it would mean as a code.
    QTest::newRow("ips path") << kKindIps << "/tmp/Hack.ips"
                              << "/tmp/Hack.ips" << false;
}

void PatchesPanelTest::typedCodesBecomeCapitalsAndInvalidOnesRed() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, red);
    Fixture f;
    f.panel.showRomPatches(kGame);
    f.makePatch(QStringLiteral("Lives"), kind, typed);
    QCOMPARE(f.code->text(), shown);
    // Rewriting the text in capitals must not move the cursor, or the next key would land in the
    // wrong place. After the seven characters of 3E8-4AF it stands at 7.
    QCOMPARE(f.code->cursorPosition(), int(shown.size()));
    QCOMPARE(f.codeIsRed(), red);
    QCOMPARE(f.codeLabel->text(),
             kind == kKindIps ? QStringLiteral("File") : QStringLiteral("Code"));
    QCOMPARE(f.browse->isVisible(), kind == kKindIps);
    QCOMPARE(f.lineTexts(), QStringList{QStringLiteral("Lives")});
    const PatchEntry& entry = f.store.entries().at(0);
    QCOMPARE(entry.description, QStringLiteral("Lives"));
    QCOMPARE(entry.kind, kind);
    // The store holds the capitals that the field shows, not the small letters that were typed.
    QCOMPARE(entry.code, shown);
}

void PatchesPanelTest::switchingOnIsRefusedWithItsMessage_data() {
    QTest::addColumn<QString>("kind");
    // The data function runs before the test creates its temporary folder, so the real path can't
    // be known here.
    QTest::addColumn<QString>("code");  // "<ips>" stands for an existing IPS file
    QTest::addColumn<QString>("message");
    QTest::newRow("invalid code") << kKindGameGenie << "3E8-4AG"
                                  << "This is not a valid GameGenie-code.";
    QTest::newRow("missing file") << kKindIps << "/nonexistent/gone.ips"
                                  << "IPS-file does not exist.";
    // An empty message marks a row in which switching on must succeed; the test derives its whole
    // expectation from that.
    QTest::newRow("valid code") << kKindGameGenie << "3E8-4AF"
                                << "";
    QTest::newRow("existing file") << kKindIps << "<ips>"
                                   << "";
}

void PatchesPanelTest::switchingOnIsRefusedWithItsMessage() {
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(QString, message);
    // Removes its folder when it is destroyed, so it has to live until the panel has checked the
    // file.
    QTemporaryDir dir;
    if (code == QStringLiteral("<ips>")) {
        code = dir.filePath(QStringLiteral("real.ips"));
        // The IPS header followed directly by the end marker: a patch file with no records.
        writeFile(code, "PATCHEOF");
    }
    Fixture f;
    f.panel.showRomPatches(kGame);
    f.makePatch(QStringLiteral("Patch"), kind, code);
    f.toggleCurrentLine();

    const bool refused = !message.isEmpty();
    QCOMPARE(f.list->item(0)->checkState(), refused ? Qt::Unchecked : Qt::Checked);
    // The box and the store have to agree: a refused patch may not remain enabled behind an
    // unchecked box.
    QCOMPARE(f.store.enabledLinks().size(), refused ? std::size_t(0) : std::size_t(1));
    if (!refused) {
        QVERIFY(f.messages.shown.isEmpty());
        // The link belongs to the ROM that was on show when the box was switched.
        QCOMPARE(f.store.enabledLinks()[0].romKey, kGame.key);
        return;
    }
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].text, message);
    QCOMPARE(f.messages.shown[0].icon, MessageIcon::Error);
    QCOMPARE(f.messages.shown[0].buttons, MessageButtons::Ok);
    // By the time the message comes up the box is off again and the code is ready to be mended.
    QVERIFY(!f.messages.shown[0].lineWasChecked);
    // Space was pressed in the list, so the panel itself must have moved the focus back to the
    // code before it raised the message.
    QCOMPARE(f.messages.shown[0].focus, f.code);
}

void PatchesPanelTest::clickingABoxJudgesThePatchOfThatLine() {
    Fixture f;
    f.panel.showRomPatches(kGame);
    f.makePatch(QStringLiteral("good"), kKindGameGenie, QStringLiteral("3E8-4AF"));
    f.makePatch(QStringLiteral("bad"), kKindGameGenie, QStringLiteral("3E8-4AG"));
    // The bad patch is on show; clicking the good one's box judges the good one.
    f.clickBox(0);
    QCOMPARE(f.list->item(0)->checkState(), Qt::Checked);
    QCOMPARE(f.description->text(), QStringLiteral("good"));
    QVERIFY(f.messages.shown.isEmpty());
    f.clickBox(1);
    QCOMPARE(f.list->item(1)->checkState(), Qt::Unchecked);
    // The single message comes from the second click. Refusing that patch must leave the first one
    // enabled, as the next two checks show.
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.store.enabledLinks().size(), std::size_t(1));
    QCOMPARE(f.store.enabledLinks()[0].patchId, f.offeredIds()[0]);
}

void PatchesPanelTest::leavingAnInvalidCodeSwitchesThePatchOff() {
    Fixture f;
    f.panel.showRomPatches(kGame);
    f.makePatch(QStringLiteral("Lives"), kKindGameGenie, QStringLiteral("3E8-4AF"));
    f.toggleCurrentLine();
    QCOMPARE(f.list->item(0)->checkState(), Qt::Checked);

    // Leaving a valid code keeps the patch on.
    f.code->setFocus();
    f.description->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.list->item(0)->checkState(), Qt::Checked);

    f.code->setFocus();
    f.code->selectAll();
    // While these characters are typed the code is mostly incomplete, and it ends up invalid. If
    // the panel judged it at every key, the patch would go off before the field is left.
    QTest::keyClicks(f.code, QStringLiteral("3e8-4ag"));
    // Still on while the user is typing.
    QCOMPARE(f.store.enabledLinks().size(), std::size_t(1));
    f.description->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.list->item(0)->checkState(), Qt::Unchecked);
    QVERIFY(f.store.enabledLinks().empty());
    // Leaving the field switches the patch off silently; the message belongs to the attempt to
    // switch an invalid patch on.
    QVERIFY(f.messages.shown.isEmpty());
}

void PatchesPanelTest::droppingATextFileAndAnIpsFileAddsOnePatch() {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("readme.txt"));
    const QString ips = dir.filePath(QStringLiteral("Fix.ips"));
    writeFile(text, "Not a patch at all");
    writeFile(ips,
              "PATCH\x00\x01\x00\x00\x01\x41"
              "EOF");
    Fixture f;
    f.panel.showRomPatches(kGame);

    // Text without file links is refused, even when it reads like the start of an IPS file.
    QMimeData* plain = new QMimeData;
    plain->setText(QStringLiteral("PATCH"));
    QVERIFY(!dropOnto(f.list, plain));
    delete plain;

    QMimeData* files = filesMime({text, ips});
    // The drop is accepted as a whole although just one of its two files becomes a patch.
    QVERIFY(dropOnto(f.list, files));
    delete files;

    QCOMPARE(f.lineTexts(), QStringList{QStringLiteral("Fix.ips")});
    QCOMPARE(f.list->currentRow(), 0);
    // A dropped patch starts switched off; the user has to enable it.
    QCOMPARE(f.list->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(f.description->text(), QStringLiteral("Fix.ips"));
    QCOMPARE(f.kind->currentText(), kKindIps);
    // The line and the description carry the bare file name, while the code field keeps the full
    // path.
    QCOMPARE(f.code->text(), ips);
    QCOMPARE(f.codeLabel->text(), QStringLiteral("File"));
    QVERIFY(f.browse->isVisible());
    QCOMPARE(f.store.entries().size(), std::size_t(1));
    QCOMPARE(f.store.entries()[0].kind, kKindIps);
    QCOMPARE(f.store.entries()[0].code, ips);
}

void PatchesPanelTest::draggingTheThirdLineOntoTheFirstReordersTheStore() {
    Fixture f;
    f.panel.showRomPatches(kGame);
    // All three share one code, so the names and ids alone tell them apart.
    for (const char* name : {"first", "second", "third"})
        f.makePatch(QString::fromLatin1(name), kKindGameGenie, QStringLiteral("3E8-4AF"));
    // The patch made last is the current one, so this switches on "third", the line dragged later.
    f.toggleCurrentLine();
    const QStringList ids = f.offeredIds();
    // The first row keeps its place whichever patch it holds, so the point stays valid after the
    // move.
    const QPoint firstLine = f.list->visualItemRect(f.list->item(0)).center();

    // Lines dragged in from another list, this program's own included, are refused.
    Fixture other;
    other.panel.showRomPatches(kGame);
    other.panel.addPatch();
    // The other panel shows the same ROM and its list is of the same kind, so neither is enough to
    // make its line acceptable here.
    QVERIFY(!dropOnto(f.list, draggedLine(other.list, 0).get(), firstLine, Qt::MoveAction));
    // A plain Qt model also hands out item data in Qt's common item-model format. Having that
    // format alone must not make a line acceptable.
    QStandardItemModel foreign(3, 1);
    std::unique_ptr<QMimeData> foreignLine(foreign.mimeData({foreign.index(2, 0)}));
    QVERIFY(!dropOnto(f.list, foreignLine.get(), firstLine, Qt::MoveAction));
    QCOMPARE(f.offeredIds(), ids);

    // Dropped below the last line there is no target line: nothing moves.
    const QPoint belowLines = f.list->visualItemRect(f.list->item(2)).bottomLeft() + QPoint(5, 30);
    // The drop is accepted and still changes nothing, so the return value alone does not say
    // whether a line moved.
    QVERIFY(dropOnto(f.list, draggedLine(f.list, 2).get(), belowLines, Qt::MoveAction));
    QCOMPARE(f.offeredIds(), ids);

    QVERIFY(dropOnto(f.list, draggedLine(f.list, 2).get(), firstLine, Qt::MoveAction));
    QCOMPARE(f.lineTexts(), (QStringList{"third", "first", "second"}));
    // The dragged line goes in front of its target: ids 0, 1, 2 become 2, 0, 1.
    QCOMPARE(f.offeredIds(), (QStringList{ids[2], ids[0], ids[1]}));
    QCOMPARE(f.list->currentRow(), 0);
    QCOMPARE(f.description->text(), QStringLiteral("third"));
    // The switched-on state travels with its line.
    QCOMPARE(f.list->item(0)->checkState(), Qt::Checked);
    // This is now "second". A check state that stayed with row 2 instead of moving with its patch
    // would show up here.
    QCOMPARE(f.list->item(2)->checkState(), Qt::Unchecked);
}

void PatchesPanelTest::deleteKeyWithoutModifiersDeletesTheSelectedPatch() {
    Fixture f;
    f.panel.showRomPatches(kGame);
    f.makePatch(QStringLiteral("keep"), kKindGameGenie, QStringLiteral("3E8-4AF"));
    f.makePatch(QStringLiteral("drop"), kKindIps, QStringLiteral("/tmp/x.ips"));
    const QStringList ids = f.offeredIds();
    f.list->setFocus();

    // Delete together with Shift or Control is not the panel's delete command, so both lines must
    // survive.
    for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier})
        QTest::keyClick(f.list, Qt::Key_Delete, modifier);
    QCOMPARE(f.list->count(), 2);

    QTest::keyClick(f.list, Qt::Key_Delete);
    QCOMPARE(f.lineTexts(), QStringList{QStringLiteral("keep")});
    // Deleting takes away the ROM's link to the patch, which is why the ids are compared
    // separately from the table.
    QCOMPARE(f.offeredIds(), QStringList{ids[0]});
    // The entry stays in the table; the line before the removed one is shown.
    QCOMPARE(f.store.entries().size(), std::size_t(2));
    QCOMPARE(f.list->currentRow(), 0);
    QCOMPARE(f.description->text(), QStringLiteral("keep"));
    QCOMPARE(f.kind->currentText(), kKindGameGenie);
    QCOMPARE(f.code->text(), QStringLiteral("3E8-4AF"));
    // The deleted patch was an IPS patch and the one now shown is a code, so the browse button has
    // to disappear again.
    QVERIFY(!f.browse->isVisible());

    // Deleting the first line, here with the number block's key, leaves nothing shown and no
    // kind chosen.
    QTest::keyClick(f.list, Qt::Key_Delete, Qt::KeypadModifier);
    QCOMPARE(f.list->count(), 0);
    QCOMPARE(f.kind->currentIndex(), -1);
    QVERIFY(f.description->text().isEmpty());
    QVERIFY(f.code->text().isEmpty());
}

void PatchesPanelTest::eachRowShowsItsCaptionAndPatches() {
    Fixture f;
    f.panel.showRomPatches(std::nullopt);
    // Without a ROM there is nothing to link a patch to, so adding must leave both the list and
    // the store empty.
    f.panel.addPatch();
    QVERIFY(f.caption->text().isEmpty());
    QCOMPARE(f.list->count(), 0);
    QVERIFY(f.store.entries().empty());

    f.panel.showRomPatches(kGame);
    f.makePatch(QStringLiteral("Lives"), kKindGameGenie, QStringLiteral("3E8-4AF"));
    f.toggleCurrentLine();
    // The other ROM has no links yet, so the fields of the previous ROM's patch have to be cleared
    // instead of being carried over.
    f.panel.showRomPatches(kOther);
    QCOMPARE(f.caption->text(), QStringLiteral("Patch for ROM \"OTHER\""));
    QCOMPARE(f.list->count(), 0);
    QCOMPARE(f.kind->currentIndex(), -1);
    QVERIFY(f.code->text().isEmpty());

    f.panel.showRomPatches(kGame);
    QCOMPARE(f.caption->text(), QStringLiteral("Patch for ROM \"TETRIS\""));
    QCOMPARE(f.lineTexts(), QStringList{QStringLiteral("Lives")});
    QCOMPARE(f.list->item(0)->checkState(), Qt::Checked);
    QCOMPARE(f.code->text(), QStringLiteral("3E8-4AF"));
    // Filling the fields stored nothing back.
    QCOMPARE(f.store.entries().size(), std::size_t(1));
    QCOMPARE(f.store.entries()[0].description, QStringLiteral("Lives"));
}

void PatchesPanelTest::browsingFillsThePathOfAnIpsPatch() {
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("Hack.ips"));
    writeFile(chosen, "PATCHEOF");
    Fixture f;
    f.panel.showRomPatches(kGame);
    // The empty code types nothing, so the patch starts without a path and the browse button has
    // to supply it.
    f.makePatch(QStringLiteral("Hack"), kKindIps, QString());
    QVERIFY(f.browse->isVisible());
    f.dialogs.answer = chosen;
    QTest::mouseClick(f.browse, Qt::LeftButton);

    // Labels and patterns alternate, separated by bars: two filters with one pattern each.
    QCOMPARE(f.dialogs.asked.filter, QStringLiteral("IPS-files (*.ips)|*.ips|All files (*.*)|*.*"));
    QCOMPARE(f.code->text(), chosen);
    QCOMPARE(f.store.entries()[0].code, chosen);
    // The folder of the chosen file becomes the starting point for the next browse.
    QCOMPARE(f.panel.ipsStartDir(), dir.path());
    // The chosen file exists, so switching the patch on now passes the check that refuses missing
    // files.
    f.toggleCurrentLine();
    QCOMPARE(f.list->item(0)->checkState(), Qt::Checked);
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PatchesPanelTest)
#include "PatchesPanelTest.moc"
