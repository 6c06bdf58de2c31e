#pragma once

#include "play/KeyMap.h"

#include <QDialog>
#include <QPushButton>
#include <map>

namespace talvik::playui {

// Changes which keyboard key presses which button: a click on a button's key, then the new key
// (Escape keeps the old one).
class KeyMapDialog final : public QDialog {
public:
    KeyMapDialog(const play::KeyMap& keys, QWidget* parent = nullptr);

    const play::KeyMap& keys() const { return m_keys; }
    QPushButton* keyButton(play::Key button) const { return m_buttons.at(button); }
    // The button waiting for its new key, if any.
    std::optional<play::Key> listening() const { return m_listening; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void listen(play::Key button);
    void refresh();

    play::KeyMap m_keys;
    std::map<play::Key, QPushButton*> m_buttons;
    std::optional<play::Key> m_listening;
};

}  // namespace talvik::playui
