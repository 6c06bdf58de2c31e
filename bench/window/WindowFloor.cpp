// The floor under the window's start: Qt and one tabbed window with an empty grid, shown, its
// first events handled, and the line the benchmark waits for appended to the log file named on
// the command line. What talvik takes beyond this is its own.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    QMainWindow window;
    auto* tabs = new QTabWidget;
    auto* grid = new QTableView;
    grid->setModel(new QStandardItemModel(0, 9, grid));
    tabs->addTab(grid, QStringLiteral("ROMs"));
    tabs->addTab(new QLabel(QStringLiteral("Log")), QStringLiteral("Log"));
    window.setCentralWidget(tabs);
    window.resize(799, 597);
    window.show();
    QTimer::singleShot(0, [path = QString::fromLocal8Bit(argv[1])] {
        QCoreApplication::processEvents();
        QFile log(path);
        if (log.open(QIODevice::Append)) log.write("Scanning complete\r\n");
        QCoreApplication::quit();
    });
    return QApplication::exec();
}
