#include "app/LogFile.h"

namespace talvik {

namespace {
const QString kLogFileOption = QStringLiteral("--log-file");
}

bool LogFile::open(const QString& path, QString* error) {
    m_file.setFileName(path);
    // Unbuffered: each line reaches the file with its own write, nothing waits in a buffer.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return true;
    if (error) *error = m_file.errorString();
    return false;
}

void LogFile::lineAppended(const QString& line) {
    if (!m_file.isOpen()) return;
    // The same text as "Save Log" writes.
    m_file.write(line.toUtf8() + "\r\n");
}

std::optional<QString> takeLogFileOption(QStringList& args) {
    std::optional<QString> path;
    for (qsizetype i = 0; i < args.size();) {
        const QString& arg = args.at(i);
        if (arg == kLogFileOption) {
            path = i + 1 < args.size() ? args.at(i + 1) : QString();
            args.remove(i, std::min<qsizetype>(2, args.size() - i));
        } else if (arg.startsWith(kLogFileOption + QLatin1Char('='))) {
            path = arg.mid(kLogFileOption.size() + 1);
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    return path;
}

}  // namespace talvik
