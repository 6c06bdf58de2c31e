#pragma once

#include "ui/Pictures.h"

#include <QString>

class QFrame;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace talvik::ui {

// A tab page: its contents stacked two pixels in from its edges and two apart.
struct PaddedPage {
    QWidget* page = nullptr;
    QVBoxLayout* layout = nullptr;
};
PaddedPage makePaddedPage(QWidget* parent, const char* name);

// A framed strip of tool buttons across the top of a page; the caller fills `row`.
struct ToolbarRow {
    QFrame* bar = nullptr;
    QHBoxLayout* row = nullptr;
};
ToolbarRow makeToolbarRow(QWidget* parent, const char* name);

// A flat icon button whose hint is also its accessible name; with `text` the text stands beside
// the icon.
QToolButton* toolButton(QWidget* parent, const char* name, ToolGlyph glyph, const QString& hint,
                        const QString& text = {});

}  // namespace talvik::ui
