#pragma once

#include <QString>

namespace talvik {

enum class MessageIcon { None, Information, Warning, Error, Question };
// FlashCancel: a "Flash" button that answers Ok, and "Cancel".
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, FlashCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

// Core code asks the user through this; the GUI shows a QMessageBox, tests script the answers.
class MessageBoxPort {
public:
    virtual ~MessageBoxPort() = default;
    virtual MessageResult show(const QString& title, const QString& text, MessageIcon icon,
                               MessageButtons buttons) = 0;
};

}  // namespace talvik
