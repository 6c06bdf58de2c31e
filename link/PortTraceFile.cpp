/*
 * Formats accesses and waits as text lines and gathers them in memory, handing them to the writer
 * once 64 KiB have built up. A failed write does not interrupt recording; finish() writes the
 * remainder and then either reports the failure or commits the file. open() has to come before
 * recording.
 */
#include "link/PortTraceFile.h"

namespace talvik::link {

namespace {
constexpr int kFlushBytes = 1 << 16;
constexpr char kHex[] = "0123456789ABCDEF";
}  // namespace

PortTraceFile::PortTraceFile(const QString& path) : m_writer(path) {
    // The size is checked after a line is added, so the spare 64 bytes take the line that crosses
    // the limit.
    m_pending.reserve(kFlushBytes + 64);
}

bool PortTraceFile::open(QString* error) {
    return m_writer.open(error);
}

QByteArray PortTraceFile::accessLine(bool write, int offset, std::uint8_t value) {
    QByteArray line(write ? "W " : "R ");
    line += QByteArray::number(offset);
    line += ' ';
    // High digit first and two digits for any value: 0x5A gives "5A", 1 gives "01".
    line += kHex[value >> 4];
    line += kHex[value & 0x0F];
    line += '\n';
    return line;
}

QByteArray PortTraceFile::waitLine(std::uint32_t ms, bool pumping) {
    return "WAIT " + QByteArray::number(ms) + (pumping ? " pump\n" : " busy\n");
}

void PortTraceFile::access(bool write, int offset, std::uint8_t value) {
    m_pending += accessLine(write, offset, value);
    flushIfFull();
}

void PortTraceFile::wait(std::uint32_t ms, bool pumping) {
    m_pending += waitLine(ms, pumping);
    flushIfFull();
}

void PortTraceFile::flushIfFull() {
    if (m_pending.size() < kFlushBytes) return;
    // The flag is not cleared by a later good write, which would otherwise hide the gap.
    if (!m_writer.write(m_pending)) m_failed = true;
    m_pending.clear();
}

bool PortTraceFile::finish(QString* error) {
    if (!m_writer.write(m_pending)) m_failed = true;
    m_pending.clear();
    if (m_failed) {
        if (error) *error = m_writer.errorString();
        return false;
    }
    return m_writer.commit(error);
}

}  // namespace talvik::link
