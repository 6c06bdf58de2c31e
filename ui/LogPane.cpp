#include "ui/LogPane.h"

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
    // The menu opens on the button press itself, not through the context-menu event.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: lime; }"));
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(18);
    setFont(font);
}

void LogPane::lineAppended(const QString& line) {
    appendPlainText(line);
    QTextCursor end = textCursor();
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
}

void LogPane::cleared() {
    clear();
}

void LogPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        if (m_menu) m_menu->popup(QCursor::pos());
        event->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(event);
}

}  // namespace talvik::ui
