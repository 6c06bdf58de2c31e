#pragma once

#include "app/WindowLayout.h"

#include <QGuiApplication>
#include <QPoint>
#include <QScreen>

namespace talvik::ui {

// The free area (without panels and task bars) of the screen that holds `point`, or of the
// primary screen when no screen does; the rect of `point` alone when there is no screen at all.
inline WindowRect freeScreenAreaAt(const QPoint& point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {point.x(), point.y(), 0, 0};
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.width(), area.height()};
}

}  // namespace talvik::ui
