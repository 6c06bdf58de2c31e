#include "ui/AbortKeyFilter.h"

#include <QKeyEvent>

namespace talvik::ui {

AbortKeyFilter::AbortKeyFilter(bool& abortRequested, QObject* parent)
    : QObject(parent), m_abortRequested(abortRequested) {}

bool AbortKeyFilter::isAbortKey(int key, Qt::KeyboardModifiers modifiers) {
    const auto relevant =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return key == Qt::Key_C && relevant == Qt::ControlModifier;
}

bool AbortKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // The override query comes first and also when a shortcut would take the key press itself.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isAbortKey(key->key(), key->modifiers())) m_abortRequested = true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace talvik::ui
