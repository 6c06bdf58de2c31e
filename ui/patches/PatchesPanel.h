#pragma once

#include "app/MessageBoxPort.h"
#include "patching/PatchEditor.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QToolButton;

namespace talvik {
class FileDialogPort;
}

namespace talvik::patching {
class PatchStore;
}

namespace talvik::ui::patches {

class PatchList;

// The panel of the "Patches" tab: caption line, check list and the fields of the selected patch.
// Every rule lives in patching::PatchEditor; the panel forwards what the user does to it and
// then shows the editor's state. The tab's toolbar belongs to the main window, which connects
// its "Add new patch" and "Delete selected patch" buttons to the slots below.
class PatchesPanel final : public QWidget {
    Q_OBJECT
public:
    PatchesPanel(patching::PatchStore& store, MessageBoxPort& messages, FileDialogPort& dialogs,
                 QWidget* parent = nullptr);
    ~PatchesPanel() override;

    const patching::PatchEditor& editor() const { return m_editor; }
    // Folder the "Browse for an IPS-file" dialog opens in; it follows the last chosen file.
    const QString& ipsStartDir() const { return m_ipsStartDir; }
    void setIpsStartDir(const QString& dir) { m_ipsStartDir = dir; }
    // Told after every action of the user, which may have changed the patch store.
    void setStoreListener(std::function<void()> listener) { m_storeListener = std::move(listener); }

public Q_SLOTS:
    // The selected MultiROM row, or none when the list is empty.
    void showRomPatches(const std::optional<talvik::patching::EditorRom>& rom);
    void addPatch();
    void deletePatch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lets the panel show a refused switch as off, with the code field focused, before the
    // editor's message box appears.
    class RefusalMessages final : public MessageBoxPort {
    public:
        RefusalMessages(PatchesPanel& panel, MessageBoxPort& inner)
            : m_panel(&panel), m_inner(&inner) {}
        MessageResult show(const QString& title, const QString& text, MessageIcon icon,
                           MessageButtons buttons) override;

    private:
        PatchesPanel* m_panel;
        MessageBoxPort* m_inner;
    };

    void createWidgets();
    void connectWidgets();
    void browseIpsFile();
    void lineChanged(QListWidgetItem* item);
    // Copies the editor's state into the widgets without feeding it back.
    void refresh();
    void refreshLines();
    void refreshFields();
    void setFieldText(QLineEdit* field, const QString& text);

    RefusalMessages m_refusals;
    patching::PatchEditor m_editor;
    FileDialogPort* m_dialogs;
    QString m_ipsStartDir;
    std::function<void()> m_storeListener;
    bool m_filling = false;

    QLabel* m_caption = nullptr;
    PatchList* m_list = nullptr;
    QLineEdit* m_description = nullptr;
    QComboBox* m_kind = nullptr;
    QLabel* m_codeLabel = nullptr;
    QLineEdit* m_code = nullptr;
    QToolButton* m_browse = nullptr;
};

}  // namespace talvik::ui::patches
