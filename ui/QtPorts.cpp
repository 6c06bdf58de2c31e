/*
 * Puts the program's questions to the user on screen as modal Qt dialogs and turns the answers
 * into the program's own result types. The three QFileDialog methods each build a fresh dialog on
 * the stack, pass it through configure() for the settings they share, and then set their own
 * accept and file mode before running it. The folder chooser uses Qt's ready-made static call
 * instead. A file or folder dialog that is dismissed gives nullopt, so callers never see an empty
 * name.
 */
#include "ui/QtPorts.h"

#include "app/DefaultFolders.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace talvik::ui {

QString toQtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // The bound needs a whole pair, so a text without patterns at the end is dropped: "A|*.a|B"
    // yields only "A (*.a)". An empty filter splits into one empty part and yields an empty
    // string.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Descriptions that already show their patterns are taken as they are.
        entries << (text.contains(QLatin1Char('('))
                        ? text
                        : text + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

namespace {

// FlashCancel gets the same two buttons as OkCancel; show() only renames Ok afterwards, so both
// are answered with the same result values.
QMessageBox::StandardButtons standardButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
        case MessageButtons::FlashCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Reached by a value that no case names; the box then still has a button to close it with.
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::None:
            return QMessageBox::NoIcon;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Must run before exec(). The start folder goes through dialogStartFolder() first and is then
// given Qt's forward slashes.
void configure(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setWindowTitle(request.caption);
    dialog.setNameFilter(toQtFilter(request.filter));
    // Qt adds this to a typed name that has no suffix of its own.
    dialog.setDefaultSuffix(request.defaultExtension);
    dialog.setDirectory(QDir::fromNativeSeparators(dialogStartFolder(request.startDir)));
    // Qt's option is the negative one, hence the inversion: promptOverwrite true leaves the
    // question switched on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.promptOverwrite);
}

}  // namespace

MessageResult QtMessageBoxPort::show(const QString& title, const QString& text, MessageIcon icon,
                                     MessageButtons buttons) {
    QMessageBox box(standardIcon(icon), title, text, standardButtons(buttons), m_parent);
    if (buttons == MessageButtons::FlashCancel) {
        // Only the caption changes. The button keeps its standard identity, so exec() still
        // reports Ok for it.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("Flash"));
        // A stray Enter must not flash over what the user was just told about.
        box.setDefaultButton(QMessageBox::Cancel);
    }
    // Escape or the close box counts as the escape button Qt picks: Ok when it stands alone,
    // Cancel where there is one, No in a Yes/No box.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MessageResult::Ok;
        case QMessageBox::Yes:
            return MessageResult::Yes;
        case QMessageBox::No:
            return MessageResult::No;
        default:
            return MessageResult::Cancel;
    }
}

std::optional<QString> QtFileDialogPort::openFile(const FileDialogRequest& request) {
    QFileDialog dialog(m_parent);
    configure(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The second test guards first(), which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QStringList> QtFileDialogPort::openFiles(const FileDialogRequest& request) {
    QFileDialog dialog(m_parent);
    configure(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles();
}

std::optional<QString> QtFileDialogPort::saveFile(const FileDialogRequest& request) {
    QFileDialog dialog(m_parent);
    configure(dialog, request);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtFileDialogPort::chooseFolder(const QString& caption,
                                                      const QString& startDir) {
    // Qt returns an empty string when the user cancels.
    const QString dir = QFileDialog::getExistingDirectory(
        m_parent, caption, QDir::fromNativeSeparators(dialogStartFolder(startDir)));
    if (dir.isEmpty()) return std::nullopt;
    return dir;
}

}  // namespace talvik::ui
