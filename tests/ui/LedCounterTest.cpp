#include "ui/LedCounter.h"

#include <QImage>
#include <QtTest>

using talvik::ui::LedCounter;

namespace {

int lightness(const QImage& image, QPointF at) {
    return QColor(image.pixel(at.toPoint())).lightness();
}

}  // namespace

class LedCounterTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A "7" lights segments a, b and c of the last digit; its middle bar g stays unlit. The lit
    // segments must stand further from the unlit ones than those from the face behind them, for
    // both "off" colours the window uses.
    void theCountReadsApartFromTheUnlitSegments_data() {
        QTest::addColumn<QColor>("off");
        QTest::newRow("true colour") << QColor(0xa0, 0xa0, 0xa0);
        QTest::newRow("palette display") << QColor(0x80, 0x80, 0x80);
    }

    void theCountReadsApartFromTheUnlitSegments() {
        QFETCH(QColor, off);
        LedCounter counter(3);
        counter.resize(counter.sizeHint().width() * 4, counter.sizeHint().height() * 4);
        counter.setOffColour(off);
        counter.setValue(7);
        QImage image(counter.size(), QImage::Format_RGB32);
        counter.render(&image);

        const qreal cellWidth = (counter.width() - 4.0) / 3;
        const QRectF cell(2 + 2 * cellWidth + 1.5, 3, cellWidth - 3, counter.height() - 6);
        const qreal t = std::max<qreal>(2.0, cell.width() / 6);
        const int lit = lightness(image, QPointF(cell.center().x(), cell.top() + t / 2));
        const int unlit = lightness(image, cell.center());
        const int face =
            lightness(image, QPointF(cell.center().x(), cell.top() + cell.height() / 4));
        QVERIFY2(
            std::abs(lit - unlit) > std::abs(unlit - face),
            qPrintable(QStringLiteral("lit %1, unlit %2, face %3").arg(lit).arg(unlit).arg(face)));
        QCOMPARE(QColor(image.pixel(cell.center().toPoint())), off);
    }
};

QTEST_MAIN(LedCounterTest)
#include "LedCounterTest.moc"
