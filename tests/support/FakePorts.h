#pragma once

#include "app/EventPump.h"
#include "app/MessageBoxPort.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace talvik::test {

// Runs a callback on every pump, the way Ctrl+C reaches the key handler in the window or a
// bench looks at the state in the middle of a long operation.
class CallbackPump final : public EventPump {
public:
    void pumpEvents() override {
        if (onPump) onPump();
    }
    std::function<void()> onPump;
};

// Answers every box with OK and keeps its text.
class RecordingMessages final : public MessageBoxPort {
public:
    MessageResult show(const QString&, const QString& text, MessageIcon, MessageButtons) override {
        shown << text;
        return MessageResult::Ok;
    }
    QStringList shown;
};

}  // namespace talvik::test
