/*
 * Qt versions of the message box and file dialog ports, which differ from their interfaces only in
 * holding a parent widget for the dialogs they open.
 */
#pragma once

#include "app/FileDialogPort.h"
#include "app/MessageBoxPort.h"

class QWidget;

namespace talvik::ui {

// "Text|pattern|Text|pattern" as Qt's "Text (pattern);;Text (pattern)".
QString toQtFilter(const QString& filter);

class QtMessageBoxPort final : public MessageBoxPort {
public:
    // Without a parent the dialogs open as windows of their own. setParent() lets the port exist
    // before the main window does.
    explicit QtMessageBoxPort(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    MessageResult show(const QString& title, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override;

private:
    // Not owned; it must be null or still alive whenever a dialog is opened.
    QWidget* m_parent;
};

class QtFileDialogPort final : public FileDialogPort {
public:
    explicit QtFileDialogPort(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    std::optional<QString> openFile(const FileDialogRequest& request) override;
    std::optional<QStringList> openFiles(const FileDialogRequest& request) override;
    std::optional<QString> saveFile(const FileDialogRequest& request) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& startDir) override;

private:
    QWidget* m_parent;
};

}  // namespace talvik::ui
