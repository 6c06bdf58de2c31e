/*
 * Small factories that give the window's pages, toolbar strips and tool buttons one common look.
 * Each sets the object name and hands back raw pointers; the widgets belong to the parent passed
 * in, or to the caller when that is null.
 */
#include "ui/PageSetup.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace talvik::ui {

PaddedPage makePaddedPage(QWidget* parent, const char* name) {
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(name));
    // Constructing the layout on the page installs it there, so the page owns it.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    return {page, layout};
}

ToolbarRow makeToolbarRow(QWidget* parent, const char* name) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 1, 2, 1);
    return {bar, row};
}

QToolButton* toolButton(QWidget* parent, const char* name, ToolGlyph glyph, const QString& hint,
                        const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(toolIcon(glyph));
    // Matches the 20 by 20 pixmap that toolIcon draws, so the icon appears unscaled.
    button->setIconSize(QSize(20, 20));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    if (!text.isEmpty()) {
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

}  // namespace talvik::ui
