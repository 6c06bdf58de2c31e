/*
 * Sets up the folder, paths and instance guard that window tests run a ShellSession on, and writes
 * the settings file at the path those sessions are given. Sessions made from one home share its
 * paths, guard and tick source.
 */
#include "tests/ui/ThrowawayHome.h"

#include "app/IniSettingsStore.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "ui/MainWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest>

namespace talvik::ui::test {

// m_dir is declared first in the class, so the folder exists before the paths and the guard's key
// are derived from it.
ThrowawayHome::ThrowawayHome()
    : m_paths(ProgramPaths::resolve(m_dir.path(), QCoreApplication::applicationDirPath())),
      m_guard(SingleInstance::keyFor(QStringLiteral("TALVIK"), m_dir.path())) {}

ui::ShellSession ThrowawayHome::session(QStringList arguments) {
    return ui::ShellSession(m_paths, std::move(arguments), m_guard, m_ticks);
}

std::unique_ptr<ui::ShellSession> ThrowawayHome::startedSession(QStringList arguments) {
    auto session =
        std::make_unique<ui::ShellSession>(m_paths, std::move(arguments), m_guard, m_ticks);
    if (session->start() != ShellStartup::Outcome::Started) return nullptr;
    return session;
}

void ThrowawayHome::writeSettings(const QByteArray& iniText) const {
    QFile file(m_paths.settingsFile());
    // A failed check leaves only this function; the calling test carries on, already marked as
    // failed.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    file.write(IniSettingsStore::fromText(iniText).toText());
}

QByteArray oneSearchDirSection(const QString& dir) {
    return "[TALVIK\\SearchDirs]\n\"NrSearchDirs\"=dword:00000001\n\"SearchDir1\"=\"" +
           dir.toUtf8() + "\"\n";
}

void closeDiscardingList(ui::ShellSession& session) {
    talvik::test::MessageBoxAnswerer discard(QMessageBox::No);
    session.window().close();
}

}  // namespace talvik::ui::test
