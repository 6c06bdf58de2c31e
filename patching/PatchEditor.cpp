/*
 * Keeps the state of a patch list with its edit fields and carries the user's actions over to a
 * PatchStore. The store has two link lists: offered links make up the lines of a ROM, enabled
 * links set their check marks. Edits pass through storePatch, which writes description, kind and
 * code to the selected patch together; m_quiet suspends that while the fields are being filled.
 * The fields must therefore belong to the selected line whenever an edit is stored.
 */
#include "patching/PatchEditor.h"

#include "app/FileDialogPort.h"
#include "app/MessageBoxPort.h"
#include "patching/GameGenie.h"
#include "patching/Ips.h"
#include "patching/PatchStore.h"

#include <QFileInfo>
#include <algorithm>

namespace talvik::patching {
namespace {

bool sameKey(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Moves one element the way a list control moves an item: out of `from`, in at `to`.
template <typename T>
void moveElement(std::vector<T>& items, std::size_t from, std::size_t to) {
    // With A B C D, moving 0 to 2 first leaves B C D and then gives B C A D: the element ends at
    // index `to` in either direction, and `to` is valid for the insertion even when it was the
    // last index.
    T item = std::move(items[from]);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(from));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(to), std::move(item));
}

}  // namespace

// Only pointers are kept, so the store and the message port must outlive the editor.
PatchEditor::PatchEditor(PatchStore& store, MessageBoxPort& messages)
    : m_store(&store), m_messages(&messages) {}

// Leaves the code label and m_browseVisible alone; adaptToKind sets these and has to follow.
void PatchEditor::clearEditor() {
    m_caption.clear();
    m_lines.clear();
    m_selected = -1;
    m_description.clear();
    m_code.clear();
    m_kind.clear();
    m_codeInvalid = false;
}

void PatchEditor::showRomPatches(const std::optional<EditorRom>& rom) {
    m_rom = rom;
    clearEditor();
    if (!m_rom) {
        adaptToKind();
        return;
    }
    m_caption = QStringLiteral("Patch for ROM \"") + m_rom->title + QLatin1Char('"');

    for (const PatchLink& link : m_store->offeredLinks()) {
        if (!sameKey(link.romKey, m_rom->key)) continue;
        if (const PatchEntry* entry = m_store->findEntry(link.patchId))
            m_lines.push_back({link.patchId, entry->description, false});
    }
    for (const PatchLink& link : m_store->enabledLinks()) {
        if (!sameKey(link.romKey, m_rom->key)) continue;
        const auto line = std::find_if(m_lines.begin(), m_lines.end(),
                                       [&](const EditorLine& l) { return l.id == link.patchId; });
        if (line != m_lines.end()) line->checked = true;
    }

    if (m_lines.empty()) {
        adaptToKind();
        return;
    }
    m_selected = 0;
    showPatch();
}

void PatchEditor::selectLine(int line) {
    if (line < 0 || line >= int(m_lines.size())) return;
    m_selected = line;
    showPatch();
}

void PatchEditor::showPatch() {
    // setCode calls storePatch; without the quiet flag, merely showing a patch would write to the
    // store.
    m_quiet = true;
    const PatchEntry* entry = hasSelection() ? m_store->findEntry(m_lines[m_selected].id) : nullptr;
    if (entry) {
        m_description = entry->description;
        if (entry->kind == kKindGameGenie || entry->kind == kKindIps) m_kind = entry->kind;
        setCode(entry->code);
        adaptToKind();
    }
    m_quiet = false;
}

// Derives the label, the browse flag and the invalid mark from m_kind. With no kind the fields are
// emptied too, but only in the editor: nothing is stored here.
void PatchEditor::adaptToKind() {
    if (m_kind == kKindIps) {
        m_browseVisible = true;
        m_codeLabel = QStringLiteral("File");
        m_codeInvalid = false;
        return;
    }
    m_browseVisible = false;
    m_codeLabel = QStringLiteral("Code");
    if (m_kind.isEmpty()) {
        m_description.clear();
        m_code.clear();
        m_codeInvalid = false;
    } else {
        m_codeInvalid = !codeIsValidGameGenie();
    }
}

void PatchEditor::storePatch() {
    if (m_quiet || !hasSelection()) return;
    EditorLine& line = m_lines[m_selected];
    line.text = m_description;
    if (PatchEntry* entry = m_store->findEntry(line.id)) {
        entry->description = m_description;
        entry->kind = m_kind;
        entry->code = m_code;
    }
}

bool PatchEditor::codeIsValidGameGenie() const {
    return ValidateGameGenie(m_code) == GameGenieResult::Valid;
}

// The text is stored even if it is invalid; the flag only marks it, and the refusal comes in
// setLineChecked.
void PatchEditor::setCode(const QString& text) {
    m_code = text;
    storePatch();
    m_codeInvalid = m_kind == kKindGameGenie && !codeIsValidGameGenie();
}

void PatchEditor::editDescription(const QString& text) {
    m_description = text;
    storePatch();
}

void PatchEditor::chooseKind(const QString& kind) {
    if (kind != kKindGameGenie && kind != kKindIps) return;
    m_kind = kind;
    adaptToKind();
    storePatch();
}

void PatchEditor::typeCode(const QString& text) {
    setCode(m_kind == kKindIps ? text : text.toUpper());
}

void PatchEditor::leaveCode() {
    // An invalid Game Genie code is tolerated while it is being typed; here a checked line that
    // still has one is switched off, without a message.
    if (codeIsValidGameGenie() || m_kind != kKindGameGenie || !hasSelection()) return;
    EditorLine& line = m_lines[m_selected];
    if (!line.checked) return;
    m_store->removeFirstEnabled(line.id);
    line.checked = false;
}

CheckOutcome PatchEditor::setLineChecked(int line, bool on) {
    if (line < 0 || line >= int(m_lines.size()) || !m_rom) return CheckOutcome::Unchanged;
    // Selecting loads m_kind and m_code, which the checks below read; without it they would judge
    // the patch of the line selected before.
    if (line != m_selected) selectLine(line);
    EditorLine& current = m_lines[m_selected];
    if (current.checked == on) return CheckOutcome::Unchanged;

    // Switching off comes before the checks, so a patch whose file has vanished can still be
    // switched off.
    if (!on) {
        m_store->removeFirstEnabled(current.id);
        current.checked = false;
        return CheckOutcome::SwitchedOff;
    }
    const bool invalidCode = m_kind == kKindGameGenie && !codeIsValidGameGenie();
    const bool missingFile = m_kind == kKindIps && !QFileInfo(m_code).isFile();
    if (invalidCode || missingFile) {
        m_messages->show(QStringLiteral("TALVIK"),
                         invalidCode ? kInvalidCodeMessage : kMissingIpsMessage, MessageIcon::Error,
                         MessageButtons::Ok);
        return invalidCode ? CheckOutcome::InvalidCode : CheckOutcome::MissingIpsFile;
    }
    m_store->appendEnabled(m_rom->key, current.id);
    current.checked = true;
    return CheckOutcome::SwitchedOn;
}

void PatchEditor::addPatch() {
    if (!m_rom) return;
    // The old line is still selected while the fields are reset; without the quiet flag setCode
    // would store the new description and code over the old patch.
    m_quiet = true;
    m_description = kNewPatchDescription;
    if (m_kind.isEmpty()) m_kind = kKindGameGenie;
    setCode(QString());
    const QString id = m_store->createPatch(m_rom->key, m_kind);
    m_lines.push_back({id, kNewPatchDescription, false});
    m_selected = int(m_lines.size()) - 1;
    m_quiet = false;
}

void PatchEditor::deletePatch() {
    if (!hasSelection()) return;
    const int removed = m_selected;
    const QString id = m_lines[removed].id;
    m_lines.erase(m_lines.begin() + removed);
    m_store->removeFirstOffered(id);
    m_store->removeFirstEnabled(id);
    m_selected = -1;
    m_kind.clear();
    adaptToKind();
    if (removed > 0) selectLine(removed - 1);
}

bool PatchEditor::browseIpsFile(FileDialogPort& dialogs, QString& startDir) {
    FileDialogRequest request;
    request.caption = QStringLiteral("Browse for an IPS-file");
    request.filter = kIpsFileFilter;
    request.startDir = startDir;
    const std::optional<QString> chosen = dialogs.openFile(request);
    if (!chosen || chosen->isEmpty()) return false;
    const QFileInfo file(*chosen);
    setCode(file.absoluteFilePath());
    startDir = file.absolutePath();
    return true;
}

void PatchEditor::movePatch(int from, int to) {
    const int count = int(m_lines.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to) return;
    auto& offered = m_store->offeredLinks();
    auto linkOf = [&](const QString& id) {
        return std::find_if(offered.begin(), offered.end(),
                            [&](const PatchLink& link) { return link.patchId == id; });
    };
    const auto source = linkOf(m_lines[from].id);
    const auto target = linkOf(m_lines[to].id);
    // The positions are those in the store's full list, where links of other ROMs may lie between.
    // In A X B, with X belonging to another ROM, moving A onto B gives X B A, so this ROM's order
    // matches its lines.
    if (source != offered.end() && target != offered.end())
        moveElement(offered, std::size_t(source - offered.begin()),
                    std::size_t(target - offered.begin()));
    moveElement(m_lines, std::size_t(from), std::size_t(to));
    // The dragged patch stays the one being edited.
    selectLine(to);
}

int PatchEditor::dropFiles(const QStringList& paths) {
    int added = 0;
    for (const QString& path : paths) {
        if (!looksLikeIpsFile(path)) continue;
        // Without a ROM addPatch does nothing and the list stays empty, hence the test below.
        // Otherwise the new line is the selected one, and the three calls that follow fill and
        // store that patch.
        addPatch();
        if (m_lines.empty()) continue;
        const QFileInfo file(path);
        editDescription(file.fileName());
        chooseKind(kKindIps);
        setCode(file.absoluteFilePath());
        ++added;
    }
    return added;
}

}  // namespace talvik::patching
