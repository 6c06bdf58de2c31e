/*
 * Checks the text jobRateText makes from a rate in bytes per second and the seconds left, one
 * table row per case.
 */
#include "ui/link/JobRateText.h"

#include <QtTest>

using namespace talvik::ui::link;

// The throughput and time left of a running job, as the panel shows them.
class JobRateTextTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formats_data();
    void formats();
};

void JobRateTextTest::formats_data() {
    QTest::addColumn<double>("bytesPerSecond");
    QTest::addColumn<int>("secondsLeft");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing measured yet") << -1.0 << -1 << QString();
    // Without an estimate the whole text is empty, even though a rate is known.
    QTest::newRow("rate without an estimate") << 2048.0 << -1 << QString();
    // Units step by 1024: 29696 / 1024 = 29.0.
    QTest::newRow("kilobytes") << 29696.0 << 22 << "29.0 KB/s, 0:22 left";
    QTest::newRow("minutes padded") << 5120.0 << 605 << "5.0 KB/s, 10:05 left";
    // 3725 s = 1 x 3600 + 2 x 60 + 5; minutes get two digits once hours are shown.
    QTest::newRow("hours") << 512.0 << 3725 << "0.5 KB/s, 1:02:05 left";
    // Zero seconds is a valid estimate and is shown, unlike -1.
    QTest::newRow("megabytes") << 1.5 * 1024 * 1024 << 0 << "1.50 MB/s, 0:00 left";
}

void JobRateTextTest::formats() {
    QFETCH(double, bytesPerSecond);
    QFETCH(int, secondsLeft);
    QFETCH(QString, text);
    QCOMPARE(jobRateText(bytesPerSecond, secondsLeft), text);
}

QTEST_MAIN(JobRateTextTest)
#include "JobRateTextTest.moc"
