#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace talvik {
class FileDialogPort;
class MessageBoxPort;
}  // namespace talvik

namespace talvik::patching {

class PatchStore;

// The MultiROM row the editor works for.
struct EditorRom {
    QString key;    // its RomKey
    QString title;  // its "Title" cell
};

// One line of the patch list: a patch offered under the ROM.
struct EditorLine {
    QString id;
    QString text;          // the patch's description
    bool checked = false;  // switched on for this ROM

    friend bool operator==(const EditorLine&, const EditorLine&) = default;
};

enum class CheckOutcome {
    Unchanged = 0,  // no such line, or the box already had that state
    SwitchedOn = 1,
    SwitchedOff = 2,
    InvalidCode = 3,     // refused with "This is not a valid GameGenie-code."
    MissingIpsFile = 4,  // refused with "IPS-file does not exist."
};

inline const QString kInvalidCodeMessage = QStringLiteral("This is not a valid GameGenie-code.");
inline const QString kMissingIpsMessage = QStringLiteral("IPS-file does not exist.");
inline const QString kIpsFileFilter = QStringLiteral("IPS-files (*.ips)|*.ips|All files (*.*)|*.*");

// The rules of the "Patches" tab without its widgets: what the list, the fields, the caption and
// the code label show, and what each user action does to the patch store. The tab mirrors this
// state and forwards the user's actions; refusals are shown through the message-box port.
class PatchEditor {
public:
    PatchEditor(PatchStore& store, MessageBoxPort& messages);

    // Rebuilds everything for the selected MultiROM row; none for an empty list.
    void showRomPatches(const std::optional<EditorRom>& rom);

    // A click (or a key) on a list line selects it and shows its patch.
    void selectLine(int line);

    // The user edits the fields. Typed Game Genie codes are taken in capitals; IPS paths keep
    // their case, since file names on most systems depend on it.
    void editDescription(const QString& text);
    void chooseKind(const QString& kind);
    void typeCode(const QString& text);
    void leaveCode();

    // The user toggles a line's box; the line becomes the selected one first.
    CheckOutcome setLineChecked(int line, bool on);

    void addPatch();
    void deletePatch();
    // Returns whether a file was chosen; `startDir` becomes the chosen file's folder.
    bool browseIpsFile(FileDialogPort& dialogs, QString& startDir);
    // A line dragged onto another one.
    void movePatch(int from, int to);
    // Files dropped onto the list: every one that begins with "PATCH" becomes a new IPS patch
    // named after the file; anything else, unreadable files included, is passed over.
    int dropFiles(const QStringList& paths);

    const QString& caption() const { return m_caption; }
    const std::vector<EditorLine>& lines() const { return m_lines; }
    int selectedLine() const { return m_selected; }  // -1 for none
    const QString& description() const { return m_description; }
    const QString& kind() const { return m_kind; }  // empty while no kind is selected
    const QString& code() const { return m_code; }
    const QString& codeLabel() const { return m_codeLabel; }
    bool browseVisible() const { return m_browseVisible; }
    bool codeMarkedInvalid() const { return m_codeInvalid; }

private:
    void clearEditor();
    void showPatch();
    void storePatch();
    void adaptToKind();
    void setCode(const QString& text);
    bool hasSelection() const { return m_selected >= 0 && m_selected < int(m_lines.size()); }
    bool codeIsValidGameGenie() const;

    PatchStore* m_store;
    MessageBoxPort* m_messages;
    std::optional<EditorRom> m_rom;
    std::vector<EditorLine> m_lines;
    int m_selected = -1;
    QString m_caption;
    QString m_description;
    QString m_kind;
    QString m_code;
    QString m_codeLabel = QStringLiteral("Code");
    bool m_browseVisible = false;
    bool m_codeInvalid = false;
    // Set while the program fills the fields, so that filling them stores nothing.
    bool m_quiet = false;
};

}  // namespace talvik::patching
