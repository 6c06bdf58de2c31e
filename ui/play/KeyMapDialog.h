#pragma once

#include "play/KeyMap.h"

#include <QDialog>
#include <QPushButton>
#include <map>

namespace talvik::ui::play {

// Changes which keyboard key presses which button: a click on a button's key, then the new key
// (Escape keeps the old one).
class KeyMapDialog final : public QDialog {
public:
    KeyMapDialog(const talvik::play::KeyMap& keys, QWidget* parent = nullptr);

    const talvik::play::KeyMap& keys() const { return m_keys; }
    QPushButton* keyButton(talvik::play::Key button) const { return m_buttons.at(button); }
    // The button waiting for its new key, if any.
    std::optional<talvik::play::Key> listening() const { return m_listening; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void listen(talvik::play::Key button);
    void refresh();

    talvik::play::KeyMap m_keys;
    std::map<talvik::play::Key, QPushButton*> m_buttons;
    std::optional<talvik::play::Key> m_listening;
};

}  // namespace talvik::ui::play
