#pragma once

#include <QMainWindow>

namespace talvik::ui {

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace talvik::ui
