/*
 * Shows the patches of one ROM and turns what the user does in the list and fields into calls on
 * m_editor. Nearly every handler has the same two steps: call the editor, then refresh(), which
 * copies the editor's whole state back into the widgets, so a widget never keeps a value the
 * editor did not accept. Filling the widgets makes some of them emit signals; m_filling is true
 * meanwhile, and the handlers that could be set off this way return at once. Messages from the
 * editor pass through RefusalMessages, which refreshes the panel before the message box opens.
 */
#include "ui/patches/PatchesPanel.h"

#include "patching/PatchStore.h"
#include "ui/patches/PatchList.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace talvik::ui::patches {

using patching::EditorLine;

// m_refusals is declared before m_editor, so it exists when the editor receives it, and it
// outlives the editor. It stores only the panel's address here, as the widgets do not exist yet.
// The closing refresh() needs both the widgets and the connections' guard flag in place.
PatchesPanel::PatchesPanel(patching::PatchStore& store, MessageBoxPort& messages,
                           FileDialogPort& dialogs, QWidget* parent)
    : QWidget(parent),
      m_refusals(*this, messages),
      m_editor(store, m_refusals),
      m_dialogs(&dialogs) {
    setObjectName(QStringLiteral("PatchesPanel"));
    createWidgets();
    connectWidgets();
    refresh();
}

PatchesPanel::~PatchesPanel() {
    // The child widgets would otherwise go after the editor, and what they report on their way
    // out would reach it; the panel is still whole here and ignores them.
    m_filling = true;
    // Direct children are enough, as each one deletes its own children. A recursive search would
    // also list those inner widgets and delete them a second time.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void PatchesPanel::createWidgets() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("PatchCaption"));
    // QLabel guesses the format by default, so a caption containing tags would be drawn as rich
    // text instead of as written.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Highlight);
    m_caption->setForegroundRole(QPalette::HighlightedText);
    m_caption->setContentsMargins(6, 2, 6, 2);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    // Keeps its height while empty, so the panel does not jump when a ROM comes into the list.
    m_caption->setMinimumHeight(QFontMetrics(bold).height() + 4);
    layout->addWidget(m_caption);

    auto* body = new QHBoxLayout;
    body->setSpacing(8);
    m_list = new PatchList(this);
    m_list->setObjectName(QStringLiteral("PatchList"));
    body->addWidget(m_list, 1);

    auto* fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    auto* descriptionLabel = new QLabel(QStringLiteral("Desc."), this);
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("PatchDescriptionEdit"));
    descriptionLabel->setBuddy(m_description);
    fields->addWidget(descriptionLabel, 0, 0);
    fields->addWidget(m_description, 0, 1);

    auto* kindLabel = new QLabel(QStringLiteral("Kind"), this);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("PatchKindBox"));
    // The entries double as values: chooseKind() receives the entry's text, and refreshFields()
    // finds the entry again by the text of kind().
    m_kind->addItems({patching::kKindGameGenie, patching::kKindIps});
    kindLabel->setBuddy(m_kind);
    fields->addWidget(kindLabel, 1, 0);
    fields->addWidget(m_kind, 1, 1);

    m_codeLabel = new QLabel(this);
    m_codeLabel->setObjectName(QStringLiteral("PatchCodeLabel"));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("PatchCodeEdit"));
    m_codeLabel->setBuddy(m_code);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("BrowseIpsButton"));
    m_browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_browse->setToolTip(QStringLiteral("Browse for an IPS-file"));
    m_browse->setAccessibleName(m_browse->toolTip());
    // While the browse button is hidden the code field takes its room.
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(4);
    codeRow->addWidget(m_code, 1);
    codeRow->addWidget(m_browse);
    fields->addWidget(m_codeLabel, 2, 0);
    fields->addLayout(codeRow, 2, 1);
    // The empty row 3 takes all spare height, which keeps the three field rows together at the
    // top.
    fields->setRowStretch(3, 1);

    // Setting the layout makes fieldBox the parent of the labels and fields created above with the
    // panel as parent.
    auto* fieldBox = new QWidget(this);
    fieldBox->setLayout(fields);
    fieldBox->setMinimumWidth(260);
    body->addWidget(fieldBox, 1);
    layout->addLayout(body, 1);
}

void PatchesPanel::connectWidgets() {
    // A click, a key or a drag start on a line shows its patch.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // refreshLines() also changes the current row; without this check that would come back
        // here as a choice of the user and start another refresh.
        if (m_filling) return;
        m_editor.selectLine(row);
        refresh();
    });
    // itemChanged reports new text as well as a new check state, so it fires during a refresh too;
    // lineChanged() has its own check for that.
    connect(m_list, &QListWidget::itemChanged, this, &PatchesPanel::lineChanged);
    connect(m_list, &PatchList::lineMoved, this, [this](int from, int to) {
        m_editor.movePatch(from, to);
        refresh();
    });
    connect(m_list, &PatchList::filesDropped, this, [this](const QStringList& paths) {
        m_editor.dropFiles(paths);
        refresh();
    });
    connect(m_list, &PatchList::deleteRequested, this, &PatchesPanel::deletePatch);

    // textEdited, unlike textChanged, stays silent when setText() is called, so this handler and
    // the one of the code field need no m_filling check. The same holds for activated of the kind
    // box, which setCurrentIndex() does not emit.
    connect(m_description, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editor.editDescription(text);
        refresh();
    });
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        m_editor.chooseKind(m_kind->itemText(index));
        refresh();
    });
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_editor.typeCode(text);
        refresh();
    });
    // The filter is needed because the reason for losing the focus is found only in the focus
    // event, not in the line edit's signals.
    m_code->installEventFilter(this);
    connect(m_browse, &QToolButton::clicked, this, &PatchesPanel::browseIpsFile);
}

bool PatchesPanel::eventFilter(QObject* watched, QEvent* event) {
    // Only moving on to another control leaves the field; a window or menu coming up does not.
    if (watched == m_code && event->type() == QEvent::FocusOut && !m_filling) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QWidget::eventFilter(watched, event);
        m_editor.leaveCode();
        refresh();
    }
    // The event is passed on in every case, so the field still does its own work on losing the
    // focus, such as hiding the cursor.
    return QWidget::eventFilter(watched, event);
}

void PatchesPanel::showRomPatches(const std::optional<patching::EditorRom>& rom) {
    m_editor.showRomPatches(rom);
    refresh();
}

void PatchesPanel::addPatch() {
    m_editor.addPatch();
    refresh();
}

void PatchesPanel::deletePatch() {
    m_editor.deletePatch();
    refresh();
}

void PatchesPanel::browseIpsFile() {
    m_editor.browseIpsFile(*m_dialogs, m_ipsStartDir);
    refresh();
}

// The item already shows the new check state when this runs. If the editor does not take it over,
// the following refresh() sets the box back to what lines() says.
void PatchesPanel::lineChanged(QListWidgetItem* item) {
    if (m_filling) return;
    m_editor.setLineChecked(m_list->row(item), item->checkState() == Qt::Checked);
    refresh();
}

// Called by the editor in the middle of an action, before the handler's own refresh() is reached.
// The refresh here therefore shows the editor's state at that moment, and the handler's refresh
// follows once the box is closed. The focus is set before the box opens, so it returns to the code
// field afterwards.
MessageResult PatchesPanel::RefusalMessages::show(const QString& title, const QString& text,
                                                  MessageIcon icon, MessageButtons buttons) {
    m_panel->refresh();
    m_panel->m_code->setFocus(Qt::OtherFocusReason);
    return m_inner->show(title, text, icon, buttons);
}

// The old flag is put back rather than cleared, so that a refresh inside another filling step does
// not let signals through too early. The listener runs last, when the widgets agree with the
// editor and the flag is back. It is called after showRomPatches() too, not just after edits.
void PatchesPanel::refresh() {
    const bool wasFilling = m_filling;
    m_filling = true;
    m_caption->setText(m_editor.caption());
    refreshLines();
    refreshFields();
    m_filling = wasFilling;
    if (m_storeListener) m_storeListener();
}

// Fits the number of items to the lines and then updates them in place. Items are not all thrown
// away and rebuilt, because a refresh can start from a signal about one of them. With 5 items and
// 3 lines, rows 4 and 3 go and rows 0 to 2 are updated. takeItem() hands over ownership, hence the
// delete.
void PatchesPanel::refreshLines() {
    const std::vector<EditorLine>& lines = m_editor.lines();
    while (m_list->count() > int(lines.size())) delete m_list->takeItem(m_list->count() - 1);
    while (m_list->count() < int(lines.size())) {
        auto* item = new QListWidgetItem(m_list);
        // The flags leave out ItemIsEditable, so a line's text cannot be changed in the list, only
        // through the fields.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       Qt::ItemIsDragEnabled);
        // A line without a state would show no box at all.
        item->setCheckState(Qt::Unchecked);
    }
    for (int row = 0; row < int(lines.size()); ++row) {
        QListWidgetItem* item = m_list->item(row);
        if (item->text() != lines[row].text) item->setText(lines[row].text);
        const Qt::CheckState state = lines[row].checked ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != state) item->setCheckState(state);
    }
    if (m_list->currentRow() != m_editor.selectedLine())
        m_list->setCurrentRow(m_editor.selectedLine());
}

void PatchesPanel::refreshFields() {
    setFieldText(m_description, m_editor.description());
    // If no entry has this text, findText() gives -1 and the box shows no choice.
    m_kind->setCurrentIndex(m_kind->findText(m_editor.kind()));
    m_codeLabel->setText(m_editor.codeLabel());
    setFieldText(m_code, m_editor.code());
    m_browse->setVisible(m_editor.browseVisible());
    QPalette palette = m_code->palette();
    // The normal colour comes from the panel's palette, not the field's own, which may still hold
    // the red of an earlier refresh.
    palette.setColor(QPalette::Text, m_editor.codeMarkedInvalid()
                                         ? QColor(Qt::red)
                                         : this->palette().color(QPalette::Text));
    m_code->setPalette(palette);
}

// Equal text is left alone, since setText() would drop the selection and the undo history on each
// keystroke. Otherwise the cursor, which setText() moves to the end, is put back: at 2 in "abc" it
// stays at 2 in "ABC", and at 6 it moves to 4 if the new text has 4 characters.
void PatchesPanel::setFieldText(QLineEdit* field, const QString& text) {
    if (field->text() == text) return;
    // Typing in capitals replaces the text; the cursor stays where the user was typing.
    const int cursor = field->cursorPosition();
    field->setText(text);
    field->setCursorPosition(std::min(cursor, int(text.size())));
}

}  // namespace talvik::ui::patches
