#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

namespace talvik::test {

// Answers the next file dialog the window opens with `path` (an empty path cancels it), and
// remembers the folder and the title it was opened with, and what it was set up for.
class FileDialogAnswerer final {
public:
    explicit FileDialogAnswerer(QString path) : m_path(std::move(path)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            m_timer.stop();
            openedIn = dialog->directory().absolutePath();
            title = dialog->windowTitle();
            nameFilters = dialog->nameFilters();
            defaultSuffix = dialog->defaultSuffix();
            saving = dialog->acceptMode() == QFileDialog::AcceptSave;
            asksBeforeOverwriting = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            answered = true;
            if (m_path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(QFileInfo(m_path).absolutePath());
            dialog->selectFile(m_path);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides its override
        });
        m_timer.start(10);
    }

    bool answered = false;
    QString openedIn;
    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    bool saving = false;
    bool asksBeforeOverwriting = false;

private:
    QString m_path;
    QTimer m_timer;
};

}  // namespace talvik::test
