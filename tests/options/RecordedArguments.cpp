/*
 * Lets a test see the arguments a program was started with, by putting a recorder in its place and
 * then polling for the file it writes.
 */
#include "RecordedArguments.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace talvik::options::test {

bool installArgumentRecorder(const QString& path, const QString& recordFile) {
    // QFile::copy does not overwrite, so a file already at the path makes this fail before the
    // environment is changed.
    if (!QFile::copy(QStringLiteral(TALVIK_ARGUMENT_RECORDER), path)) return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    // Child processes inherit this variable, so it has to be set before the program is started.
    qputenv("TALVIK_RECORDED_ARGS", QFile::encodeName(recordFile));
    return true;
}

std::optional<QStringList> waitForRecordedArguments(const QString& recordFile) {
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(recordFile)) {
        if (clock.elapsed() > 10000) return std::nullopt;
        QThread::msleep(10);
    }
    const QByteArray data = talvik::test::readFile(recordFile);
    QFile::remove(recordFile);
    QStringList args;
    for (const QByteArray& part : data.split('\0')) args << QString::fromLocal8Bit(part);
    args.removeLast();  // the empty piece after the last terminator
    return args;
}

}  // namespace talvik::options::test
