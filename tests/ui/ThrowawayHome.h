#pragma once

#include "app/ProgramPaths.h"
#include "app/SingleInstance.h"
#include "app/TickSource.h"
#include "ui/ShellSession.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace talvik::ui::test {

// A fresh home folder for one window test, with everything a ShellSession needs beside it: the
// program paths below the folder, a tick source and a single-instance guard keyed to the folder,
// so a run never meets the user's settings or a copy of the program that happens to be running.
class ThrowawayHome final {
public:
    ThrowawayHome();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    const ProgramPaths& paths() const { return m_paths; }
    SingleInstance& guard() { return m_guard; }
    SteadyTickSource& ticks() { return m_ticks; }

    // A session over this home, not started yet. Returned by value: it is built in place.
    ui::ShellSession session(QStringList arguments = {});
    // A session over this home whose start has shown the window (its deferred start may still
    // be to come); none when the start ended otherwise.
    std::unique_ptr<ui::ShellSession> startedSession(QStringList arguments = {});

    // Replaces the settings file with `iniText` as the settings store would write it.
    void writeSettings(const QByteArray& iniText) const;

private:
    QTemporaryDir m_dir;
    ProgramPaths m_paths;
    SteadyTickSource m_ticks;
    SingleInstance m_guard;
};

// The settings section that makes `dir` the one search directory; it may follow other sections.
QByteArray oneSearchDirSection(const QString& dir);

// Closes the window as a user who does not keep the list's unsaved changes: the question the
// close asks about them, if any, is answered "No".
void closeDiscardingList(ui::ShellSession& session);

}  // namespace talvik::ui::test
