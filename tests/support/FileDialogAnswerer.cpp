#include "tests/support/FileDialogAnswerer.h"

#include <QFileDialog>
#include <QFileInfo>

namespace talvik::test {

FileDialogAnswerer::FileDialogAnswerer(QString path)
    : m_path(std::move(path)),
      m_answerer(
          "QFileDialog",
          [this](QDialog& shown) {
              auto& dialog = static_cast<QFileDialog&>(shown);
              openedIn = dialog.directory().absolutePath();
              title = dialog.windowTitle();
              nameFilters = dialog.nameFilters();
              defaultSuffix = dialog.defaultSuffix();
              saving = dialog.acceptMode() == QFileDialog::AcceptSave;
              asksBeforeOverwriting = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
              if (m_path.isEmpty()) {
                  dialog.reject();
                  return QString();
              }
              // The dialog leaves its name box alone while the box has the keyboard focus, and
              // the box takes it whenever the dialog window is activated - before or after this
              // answer. With the box left empty, accepting would keep the dialog up.
              if (QWidget* focused = dialog.focusWidget()) focused->clearFocus();
              dialog.setDirectory(QFileInfo(m_path).absolutePath());
              dialog.selectFile(m_path);
              const QString wanted = QFileInfo(m_path).absoluteFilePath();
              const QStringList taken = dialog.selectedFiles();
              if (!taken.contains(wanted) &&
                  !taken.contains(wanted + QLatin1Char('.') + dialog.defaultSuffix()))
                  return QStringLiteral("the file dialog did not take \"%1\" (it had %2)")
                      .arg(m_path, taken.join(QStringLiteral(", ")));
              static_cast<QDialog&>(dialog).accept();  // QFileDialog hides its override
              return QString();
          },
          DialogAnswerer::Repeat::NextOnly) {}

}  // namespace talvik::test
