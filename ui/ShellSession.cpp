#include "ui/ShellSession.h"

#include "app/LogSaving.h"
#include "app/SettingsStoreFactory.h"
#include "ui/MainWindow.h"

namespace talvik::ui {

ShellSession::ShellSession(const ProgramPaths& paths, QStringList arguments, InstanceGuard& guard,
                           TickSource& ticks)
    : m_log(ticks, m_pump) {
    m_window = std::make_unique<MainWindow>(m_state, m_log);
    m_messages.setParent(m_window.get());
    m_dialogs.setParent(m_window.get());
    ShellStartup::Services services{
        m_state,
        m_log,
        ticks,
        guard,
        *m_window,
        *m_window,
        m_messages,
        [paths] { return openProgramSettings(paths); },
        [paths] { return openGbxToolSettings(paths); },
    };
    m_startup = std::make_unique<ShellStartup>(std::move(services), paths.programDir(),
                                               std::move(arguments));
    m_window->onFirstShow = [this] { m_startup->firstShow(); };
    m_window->onDeferredStart = [this] { m_startup->deferredStart(); };
    m_window->onClose = [this] { m_startup->close(); };
    m_window->onSaveLog = [this] {
        saveLogAs(m_log, m_dialogs, m_messages, m_startup->folders().log);
    };
}

ShellSession::~ShellSession() {
    end();
}

ShellStartup::Outcome ShellSession::start() {
    const auto outcome = m_startup->create();
    if (outcome == ShellStartup::Outcome::Started) m_window->show();
    return outcome;
}

void ShellSession::end() {
    m_startup->endRun();
}

}  // namespace talvik::ui
