/*
 * Shows log lines as lime text on black in a read-only pane that moves to the end with each new
 * line. The menu is optional, and the right button and the menu key reach it by separate handlers.
 */
#include "ui/LogPane.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>

namespace talvik::ui {

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A right click opens the menu on the button press itself; the context-menu event that
    // follows it is only taken for the menu key (contextMenuEvent).
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: lime; }"));
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(18);
    setFont(font);
}

void LogPane::lineAppended(const QString& line) {
    appendPlainText(line);
    // textCursor() returns a copy, so the move takes effect only through setTextCursor.
    QTextCursor end = textCursor();
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
}

void LogPane::cleared() {
    clear();
}

void LogPane::contextMenuEvent(QContextMenuEvent* event) {
    // A right click sends this event too, with another reason; answering it would open the menu a
    // second time.
    if (event->reason() == QContextMenuEvent::Keyboard && m_menu)
        m_menu->popup(viewport()->mapToGlobal(event->pos()));
    event->accept();
}

void LogPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (m_menu) m_menu->popup(QCursor::pos());
        event->accept();
        // Skipping the base class leaves the text cursor and selection as they were.
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

}  // namespace talvik::ui
