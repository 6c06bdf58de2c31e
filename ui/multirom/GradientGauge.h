#pragma once

#include <QColor>
#include <QWidget>

namespace talvik::ui::multirom {

// A horizontal gauge from 0 to 100 whose filled part runs from one colour to another.
class GradientGauge final : public QWidget {
    Q_OBJECT
public:
    explicit GradientGauge(QWidget* parent = nullptr);

    void setValue(int value);
    int value() const { return m_value; }
    void setColours(const QColor& from, const QColor& to);
    QColor fromColour() const { return m_from; }
    QColor toColour() const { return m_to; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_value = 0;
    QColor m_from{128, 128, 0};
    QColor m_to{0, 128, 0};
};

}  // namespace talvik::ui::multirom
