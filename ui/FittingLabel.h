#pragma once

#include <QLabel>

namespace talvik::ui {

// A one-line label whose text is drawn smaller when the label is too narrow for it, so that at
// the window's smallest size a line such as "ROM: 13 Mbit used. 9 MBit too much." is still read
// whole. Only past a floor does the text end in "…", with the whole of it in the tooltip.
class FittingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit FittingLabel(QWidget* parent = nullptr);

    // At least the text at its smallest size, and never less than a few characters.
    QSize minimumSizeHint() const override;
    // The point size the text is drawn at now, and whether it had to be shortened as well.
    qreal shownPointSize() const;
    bool shortened() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Fit {
        QFont font;
        QString text;
    };
    Fit fit() const;
};

}  // namespace talvik::ui
