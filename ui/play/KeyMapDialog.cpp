/*
 * Edits a private copy of the key map, one button at a time. A click sets m_listening, the next
 * key press stores or drops the new key and clears it, and refresh() rewrites the buttons' texts
 * from these two members. keys() returns the edited copy even after Cancel, so the caller must
 * look at the dialog's result before taking it.
 */
#include "ui/play/KeyMapDialog.h"

#include "ui/play/KeyNames.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace talvik::ui::play {

using talvik::play::Key;

KeyMapDialog::KeyMapDialog(const talvik::play::KeyMap& keys, QWidget* parent)
    : QDialog(parent), m_keys(keys) {
    setObjectName(QStringLiteral("KeyMapDialog"));
    setWindowTitle(QStringLiteral("Game Boy keys"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (Key button : talvik::play::kAllKeys) {
        auto* key = new QPushButton(this);
        key->setObjectName(QStringLiteral("Key_") + talvik::play::keyName(button));
        // Arrows, Space and Enter must reach the dialog while it listens, not move between or
        // press buttons; the dialog alone takes the keyboard.
        key->setAutoDefault(false);
        key->setFocusPolicy(Qt::NoFocus);
        connect(key, &QPushButton::clicked, this, [this, button] { listen(button); });
        m_buttons[button] = key;
        form->addRow(talvik::play::keyLabel(button) + QLatin1Char(':'), key);
    }
    layout->addLayout(form);
    auto* box = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    for (QAbstractButton* button : box->buttons()) button->setFocusPolicy(Qt::NoFocus);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this, [this] {
        m_keys = talvik::play::KeyMap::defaults();
        // A button still waiting would otherwise keep its prompt, and the next key press would
        // replace the default just restored.
        m_listening.reset();
        refresh();
    });
    layout->addWidget(box);
    refresh();
}

void KeyMapDialog::listen(Key button) {
    m_listening = button;
    refresh();
}

void KeyMapDialog::keyPressEvent(QKeyEvent* event) {
    // With no button waiting, QDialog gets the key, so Escape closes the dialog; while one waits,
    // Escape only ends the wait.
    if (!m_listening) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A key Qt can't identify is treated like Escape: the old binding stays.
    if (event->key() != Qt::Key_Escape && event->key() != 0 && event->key() != Qt::Key_unknown)
        m_keys.assign(*m_listening, {event->key()});
    m_listening.reset();
    refresh();
}

void KeyMapDialog::refresh() {
    // An empty m_listening equals no button, so then each one shows its keys.
    for (const auto& [button, key] : m_buttons)
        key->setText(m_listening == button ? QStringLiteral("Press a key...")
                                           : hostKeysText(m_keys, button));
}

}  // namespace talvik::ui::play
