#pragma once

#include "app/InstanceGuard.h"

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace talvik {

// Only one running copy per user (and per home folder) may own the settings, the cache and the
// patch store. The first one holds a lock file and listens on a local socket; a later one finds
// the lock taken, asks the first one through the socket to come forward (handing it the list
// file it was started with), and gives way.
class SingleInstance final : public InstanceGuard {
public:
    // `key` names the lock and the socket; see keyFor().
    explicit SingleInstance(QString key);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The application title and the user, plus the home folder when one is given, so that a
    // portable copy or a test run never collides with the user's everyday instance.
    static QString keyFor(const QString& title, const QString& homeDir);

    // True when another instance runs. With `activateOther` that instance is asked to come
    // forward. When false, this instance holds the lock until release() or destruction.
    bool checkSingleInstance(bool activateOther) override;
    void handOverListFile(const QString& path) override { m_handOver = path; }
    // Called in the owning instance whenever a later start asks it to come forward, with the
    // list file that start was given (empty when none).
    using ActivationHandler = std::function<void(const QString& listFile)>;
    void setActivationHandler(ActivationHandler handler);
    void release() override;

    QString serverName() const;

private:
    void listen();
    void askOtherToComeForward() const;

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    ActivationHandler m_onActivate;
    QString m_handOver;
};

}  // namespace talvik
