#pragma once

#include "app/MessageBoxPort.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace talvik::test {

// Keeps the text of every box shown, each of which must be an error with only an OK button.
class ErrorBoxes final : public MessageBoxPort {
public:
    MessageResult show(const QString&, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override {
        EXPECT_EQ(icon, MessageIcon::Error);
        EXPECT_EQ(buttons, MessageButtons::Ok);
        texts << text;
        return MessageResult::Ok;
    }
    QStringList texts;
};

}  // namespace talvik::test
