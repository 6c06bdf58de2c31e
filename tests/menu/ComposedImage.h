#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>

namespace talvik::menu::test {

// Composes a MultiROM the way the program does: each file added to the list (stripped), titles
// edited in the list where `titles` names a row (0-based), and the image built by the program's
// builder with the built menu program. Empty when the builder refused; `error` says why.
QByteArray composeMultiRom(const QStringList& romFiles, const std::map<int, QString>& titles,
                           QString& error);

// Title bytes of table entry k as the builder wrote them (up to the first 0x00).
QByteArray tableTitle(const QByteArray& image, int k);
int tableStartUnit(const QByteArray& image, int k);

}  // namespace talvik::menu::test
