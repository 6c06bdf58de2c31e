#include "ui/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TALVIK"));
    talvik::ui::MainWindow window;
    window.show();
    return app.exec();
}
