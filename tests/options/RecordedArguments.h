#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace talvik::options::test {

// Copies the argument-recording stand-in program to `path` and has every copy started from this
// process record into `recordFile`.
bool installArgumentRecorder(const QString& path, const QString& recordFile);
// The arguments the stand-in was started with, once it has run; nothing after ten seconds.
// The record is consumed, so the next start can be told apart.
std::optional<QStringList> waitForRecordedArguments(const QString& recordFile);

}  // namespace talvik::options::test
