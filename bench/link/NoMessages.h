#pragma once

#include "app/MessageBoxPort.h"

// A job's boxes answered with OK and shown nowhere, so that a bench measures the job alone.
class NoMessages final : public talvik::MessageBoxPort {
public:
    talvik::MessageResult show(const QString&, const QString&, talvik::MessageIcon,
                               talvik::MessageButtons) override {
        return talvik::MessageResult::Ok;
    }
};
