#pragma once

#include "app/Log.h"

#include <QPlainTextEdit>

class QMenu;

namespace talvik::ui {

// The "Log" tab's pane: shows what Log holds, read-only, always scrolled to the newest line.
// Only the right mouse button opens its menu, at the cursor.
class LogPane final : public QPlainTextEdit, public LogSink {
    Q_OBJECT
public:
    explicit LogPane(QWidget* parent = nullptr);

    void setMenu(QMenu* menu) { m_menu = menu; }

    void lineAppended(const QString& line) override;
    void cleared() override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QMenu* m_menu = nullptr;
};

}  // namespace talvik::ui
