#pragma once

#include "tests/support/DialogAnswerer.h"

#include <QMessageBox>
#include <QStringList>

namespace talvik::test {

// Clicks `button` of the next message box, or of every one with Repeat::Every, and keeps the
// texts of the boxes it answered.
class MessageBoxAnswerer final {
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton button,
                                DialogAnswerer::Repeat repeat = DialogAnswerer::Repeat::NextOnly);

    // At least one box came up, and every one closed on its answer.
    bool answered() const { return m_answerer.answered() > 0 && failure().isEmpty(); }
    QString failure() const { return m_answerer.failure(); }

    QStringList texts;

private:
    DialogAnswerer m_answerer;
};

}  // namespace talvik::test
