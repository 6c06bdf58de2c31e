#pragma once

#include "link/PortBackend.h"
#include "link/PortIo.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <ostream>

namespace talvik::link::test {

// A port that answers reads from a script (then with `idle`) and whose clock moves by `tickStep`
// on every read of it, so waits end without a real clock.
class ScriptedPort final : public PortBackend {
public:
    void out(std::uint16_t address, std::uint8_t) override { lowest = std::min(lowest, address); }
    std::uint8_t in(std::uint16_t address) override {
        lowest = std::min(lowest, address);
        if (answer) return answer(address);
        if (reads.empty()) return idle;
        const std::uint8_t value = reads.front();
        reads.pop_front();
        return value;
    }
    std::uint16_t biosPortBase(int n) override { return n == 1 ? lpt1 : n == 2 ? lpt2 : 0; }
    std::uint32_t tickMs() override {
        now += tickStep;
        return now;
    }

    std::deque<std::uint8_t> reads;
    std::function<std::uint8_t(std::uint16_t)> answer;
    std::uint8_t idle = 0xFF;
    std::uint32_t now = 0;
    std::uint32_t tickStep = 1;
    std::uint16_t lpt1 = 0;
    std::uint16_t lpt2 = 0;
    std::uint16_t lowest = 0xFFFF;  // the lowest address touched
};

// Keeps every access and wait in the trace file's line format.
class TraceRecorder final : public PortTrace {
public:
    void access(bool write, int offset, std::uint8_t value) override {
        lines << QStringLiteral("%1 %2 %3")
                     .arg(write ? QLatin1Char('W') : QLatin1Char('R'))
                     .arg(offset)
                     .arg(value, 2, 16, QLatin1Char('0'))
                     .toUpper();
    }
    void wait(std::uint32_t ms, bool pumping) override {
        lines << QStringLiteral("WAIT %1 %2").arg(ms).arg(pumping ? "pump" : "busy");
    }
    // Only the writes, which is what a sequence table describes.
    QStringList writes() const {
        QStringList result;
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String("W "))) result << line;
        return result;
    }

    QStringList lines;
};

}  // namespace talvik::link::test

// Readable failure messages for the texts the link logs and shows.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
