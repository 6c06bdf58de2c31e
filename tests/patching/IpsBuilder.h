/*
 * Builds IPS data from big-endian pieces that tests join with + into a whole patch, or into one
 * cut short on purpose.
 */
#pragma once

#include <QByteArray>

namespace talvik::patching::test {

// Pieces of IPS files, for building patches byte by byte in tests.
inline QByteArray be(quint32 value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}
inline QByteArray ipsHeader() {
    return QByteArrayLiteral("PATCH");
}
inline QByteArray ipsRecord(quint32 offset, const QByteArray& bytes) {
    return be(offset, 3) + be(static_cast<quint32>(bytes.size()), 2) + bytes;
}
// A zero in the size field marks a run; a two-byte length and the single byte to repeat follow it.
inline QByteArray ipsRun(quint32 offset, quint16 length, char value) {
    return be(offset, 3) + be(0, 2) + be(length, 2) + QByteArray(1, value);
}
inline QByteArray ipsEnd() {
    return QByteArrayLiteral("EOF");
}
inline QByteArray ipsEnd(quint32 newLength) {
    return ipsEnd() + be(newLength, 3);
}

}  // namespace talvik::patching::test
