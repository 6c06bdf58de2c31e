#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace talvik {

namespace {

// One line: "activate", then a blank and the list file in Base64 when there is one, so that no
// character of a file name can end the line early.
const QByteArray kActivateRequest = QByteArrayLiteral("activate");
constexpr int kConnectTimeoutMs = 1000;

QString userName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty()) name = QStringLiteral("user");
    return name;
}

QString lockFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir;
}

}  // namespace

SingleInstance::SingleInstance(QString key) : m_key(std::move(key)) {}

SingleInstance::~SingleInstance() {
    release();
}

QString SingleInstance::keyFor(const QString& title, const QString& homeDir) {
    QString key = title + QLatin1Char('-') + userName();
    if (!homeDir.isEmpty()) {
        // Links resolved: a home reached through a symbolic link is the same home.
        const QString resolved = QFileInfo(homeDir).canonicalFilePath();
        const QByteArray canonical =
            (resolved.isEmpty() ? QDir(homeDir).absolutePath() : resolved).toUtf8();
        key += QLatin1Char('-') +
               QString::fromLatin1(
                   QCryptographicHash::hash(canonical, QCryptographicHash::Sha1).toHex().left(12));
    }
    // Socket and lock names must be plain file names.
    for (QChar& c : key)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return key;
}

QString SingleInstance::serverName() const {
    return m_key + QStringLiteral(".instance");
}

bool SingleInstance::checkSingleInstance(bool activateOther) {
    if (m_lock) return false;
    auto lock = std::make_unique<QLockFile>(lockFolder() + QLatin1Char('/') + m_key + ".lock");
    // A lock left by a crashed run names a dead process; QLockFile takes it over then.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (activateOther) askOtherToComeForward();
        return true;
    }
    m_lock = std::move(lock);
    listen();
    return false;
}

void SingleInstance::setActivationHandler(ActivationHandler handler) {
    m_onActivate = std::move(handler);
}

void SingleInstance::release() {
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

void SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file still lying there is a crashed run's leftover.
    QLocalServer::removeServer(serverName());
    m_server->listen(serverName());
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The request may come in pieces; it counts once its line is whole.
            auto readRequest = [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    const QList<QByteArray> parts = line.split(' ');
                    if (parts.value(0) != kActivateRequest) continue;
                    const QString listFile =
                        QString::fromUtf8(QByteArray::fromBase64(parts.value(1)));
                    if (m_onActivate) m_onActivate(listFile);
                }
            };
            QObject::connect(socket, &QLocalSocket::readyRead, socket, readRequest);
            if (socket->bytesAvailable() > 0) readRequest();
        }
    });
}

void SingleInstance::askOtherToComeForward() const {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(kConnectTimeoutMs)) return;
    QByteArray request = kActivateRequest;
    if (!m_handOver.isEmpty()) request += ' ' + m_handOver.toUtf8().toBase64();
    socket.write(request + '\n');
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
}

}  // namespace talvik
