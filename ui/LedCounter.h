#pragma once

#include <QColor>
#include <QWidget>

namespace talvik::ui {

// A counter in seven-segment digits on the window's own face, like a label; the unlit segments
// stay faintly visible in their own colour, the lit ones are dark enough to read at a glance.
class LedCounter final : public QWidget {
    Q_OBJECT
public:
    explicit LedCounter(int digits, QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return m_value; }
    void setOffColour(const QColor& colour);
    QColor offColour() const { return m_off; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_digits;
    int m_value = 0;
    QColor m_on{Qt::black};
    QColor m_off{0xa0, 0xa0, 0xa0};
};

}  // namespace talvik::ui
