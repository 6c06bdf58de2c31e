/*
 * Supplies a DialogAnswerer with an answer that records a message box's text and clicks the chosen
 * button.
 */
#include "tests/support/MessageBoxAnswerer.h"

#include <QAbstractButton>

namespace talvik::test {

MessageBoxAnswerer::MessageBoxAnswerer(QMessageBox::StandardButton button,
                                       DialogAnswerer::Repeat repeat)
    : m_answerer(
          "QMessageBox",
          [this, button](QDialog& shown) {
              auto& box = static_cast<QMessageBox&>(shown);
              texts << box.text();
              QAbstractButton* clicked = box.button(button);
              // button() gives null for a button the box lacks; the text returned then makes
              // DialogAnswerer reject the box and report it.
              if (!clicked)
                  return QStringLiteral("%1 has no button %2")
                      .arg(describeDialog(&box))
                      .arg(static_cast<int>(button));
              clicked->click();
              return QString();
          },
          repeat) {}

}  // namespace talvik::test
