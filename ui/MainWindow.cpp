#include "ui/MainWindow.h"

namespace talvik::ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("TALVIK"));
    setMinimumSize(640, 430);
    resize(799, 597);
}

}  // namespace talvik::ui
