#pragma once

#include "app/AtomicFile.h"
#include "link/PortIo.h"

#include <QByteArray>
#include <QString>

namespace talvik::link {

// Writes each port access as "W 2 01" / "R 4 5A" and each wait as "WAIT 10 pump" / "WAIT 4 busy",
// one per line. The file appears complete on finish() or not at all.
class PortTraceFile final : public PortTrace {
public:
    explicit PortTraceFile(const QString& path);

    bool open(QString* error);
    bool finish(QString* error);

    void access(bool write, int offset, std::uint8_t value) override;
    void wait(std::uint32_t ms, bool pumping) override;

    static QByteArray accessLine(bool write, int offset, std::uint8_t value);
    static QByteArray waitLine(std::uint32_t ms, bool pumping);

private:
    void flushIfFull();

    AtomicFileWriter m_writer;
    QByteArray m_pending;
    bool m_failed = false;
};

}  // namespace talvik::link
