/*
 * Turns PC-style register accesses at a port's base address plus 0 to 4 into libieee1284 calls.
 * Each access looks its port up by address, opens and claims it if need be, then picks the call by
 * the offset: data, status, control, EPP address or EPP data. A port goes from Untried to Open or
 * Unusable, and from Open to Failed when a call breaks. Unusable ports come back after a pause,
 * Failed ones only through acknowledgePortFailure(). Unanswered EPP transfers merely raise a
 * counter, while the first hard failure is kept as text for the link.
 */
#include "link/Ieee1284Backend.h"

#include "app/Log.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace talvik::link {

namespace {

constexpr std::uint8_t kAbsent = 0xFF;
constexpr std::uint32_t kRetryOpenMs = 1000;

// Pads to four digits, so 0x3bc becomes "$03BC".
QString hexBase(std::uint16_t base) {
    return QStringLiteral("$%1").arg(base, 4, 16, QLatin1Char('0')).toUpper();
}

// strerror() may reuse its buffer on the next call, so the text is copied into a QString at once.
QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Reasons start in lower case because they are also embedded in longer sentences. The check for
// empty text keeps text[0] in range.
QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// Decides whether a port gets a device name. A port without one is explained by whyNoNode() when
// it cannot be opened.
bool isPpdevNode(const QString& path) {
    return path.startsWith(QLatin1String("/dev/parport"));
}

// What ppdev says when the device leaves a non-blocking transfer unanswered (read() fails with
// EAGAIN, which the library passes up as a system error), what the manual promises instead,
// and a port whose access method has no EPP cycles at all.
bool isUnanswered(ssize_t result, int error) {
    // errno counts only together with E1284_SYS, so callers clear it before the transfer and hand
    // it over before any other call can change it.
    return result == E1284_TIMEDOUT || result == E1284_NOTIMPL || result == E1284_NOTAVAIL ||
           (result == E1284_SYS && (error == EAGAIN || error == EWOULDBLOCK));
}

}  // namespace

// The list owns the parport objects; m_ports holds plain pointers into it, so the list has to
// outlive them.
Ieee1284Backend::Ieee1284Backend(Log& log, Ieee1284System& system)
    : m_log(log), m_system(system), m_list(std::make_unique<parport_list>()) {
    // Cleared before the search, so that the destructor finds a null portv and frees nothing if
    // the search fails without filling the list.
    m_list->portc = 0;
    m_list->portv = nullptr;
    if (m_system.findPorts(m_list.get(), 0) != E1284_OK) return;
    for (int i = 0; i < m_list->portc; ++i) {
        parport* p = m_list->portv[i];
        Port port;
        port.port = p;
        port.base = static_cast<std::uint16_t>(p->base_addr);
        const QString file = p->filename ? QString::fromLocal8Bit(p->filename) : QString();
        if (isPpdevNode(file)) port.device = file;
        m_ports.push_back(port);
    }
}

// Only Open ports are still claimed: a failed open or claim and fail() have already given theirs
// back. The list goes last, since the port pointers used in the loop belong to it.
Ieee1284Backend::~Ieee1284Backend() {
    for (Port& port : m_ports) {
        if (port.state != State::Open) continue;
        m_system.release(port.port);
        m_system.close(port.port);
    }
    if (m_list->portv) m_system.freePorts(m_list.get());
}

// Accepts the full path, the library's port name or the last path component, so "/dev/parport0"
// and "parport0" both find the same port.
std::optional<std::uint16_t> Ieee1284Backend::baseOfDevice(const QString& device) const {
    const QString wanted = QFileInfo(device).fileName();
    for (int i = 0; i < m_list->portc; ++i) {
        const parport* p = m_list->portv[i];
        const QString file = p->filename ? QString::fromLocal8Bit(p->filename) : QString();
        if (file == device || QString::fromLocal8Bit(p->name) == wanted ||
            QFileInfo(file).fileName() == wanted)
            return static_cast<std::uint16_t>(p->base_addr);
    }
    return std::nullopt;
}

// Each port covers five addresses: with base 0x378, 0x37A gives offset 2 and 0x37D is no longer a
// match. The sum is computed as int, so a high base cannot wrap. `offset` is written only when a
// port is found.
Ieee1284Backend::Port* Ieee1284Backend::portAt(std::uint16_t address, int* offset) {
    for (Port& port : m_ports) {
        if (address >= port.base && address < port.base + 5) {
            *offset = address - port.base;
            return &port;
        }
    }
    return nullptr;
}

Ieee1284Backend::Port* Ieee1284Backend::portFor(std::uint16_t address, int* offset) {
    Port* port = portAt(address, offset);
    // Said once: the link probes a fixed port on every scan tick.
    if (!port && !m_missingPortWarned) {
        // One flag serves all addresses, so a second missing address is not reported either.
        m_missingPortWarned = true;
        m_log.append(QStringLiteral("WARNING: No parallel port of this machine has the address ") +
                     hexBase(address) + QStringLiteral("."));
    }
    return port;
}

// The first of the eight nodes that is refused for permission or found busy decides the text; any
// other result moves on to the next node.
QString Ieee1284Backend::whyNoNode() {
    // Without a usable /dev/parport the library falls back to raw port access, which needs
    // root; what the user can mend is the device node, so that is what is told.
    for (int n = 0; n < 8; ++n) {
        const QString node = QStringLiteral("/dev/parport%1").arg(n);
        const int error = m_system.tryOpenNode(node);
        if (error == EACCES || error == EPERM)
            return QStringLiteral("no permission to use ") + node +
                   QStringLiteral(
                       ": the user must be in the group lp (sudo adduser $USER lp, "
                       "then log in again)");
        if (error == EBUSY)
            return node + QStringLiteral(" is busy: another driver such as lp holds it");
    }
    return QStringLiteral(
        "there is no /dev/parport device (the machine has no parallel port, or the modules "
        "parport_pc and ppdev are not loaded)");
}

// errno is judged before the library's code because it is more precise. `claiming` splits ENXIO in
// two: from the claim it means a busy port, from the open a missing driver.
QString Ieee1284Backend::whyNotOpened(const Port& port, int code, int error, bool claiming) {
    if (port.device.isEmpty()) return whyNoNode();
    if (error == EACCES || error == EPERM)
        return QStringLiteral(
            "no permission: the user must be in the group lp (sudo adduser "
            "$USER lp, then log in again)");
    // ppdev refuses to register on a port that another driver holds for itself.
    if (error == EBUSY || (claiming && error == ENXIO))
        return QStringLiteral("it is busy: another driver such as lp holds it");
    if (error == ENOENT) return QStringLiteral("the device is missing");
    if (error == ENODEV || error == ENXIO)
        return QStringLiteral("no port driver answers on it (the module parport_pc is not loaded)");
    if (error != 0) return systemError(error);
    // Reached only with errno at 0, when the library's own code is the one clue left.
    switch (code) {
        case E1284_NOTAVAIL:
            return QStringLiteral("the access method is not available");
        case E1284_NOMEM:
            return QStringLiteral("out of memory");
        case E1284_NOTIMPL:
            return QStringLiteral("not supported on this system");
        default:
            return QStringLiteral("the port could not be initialised");
    }
}

bool Ieee1284Backend::mayTryOpen(Port& port) {
    switch (port.state) {
        case State::Untried:
            return true;
        // The difference is taken as signed so that it survives the tick counter's wrap: with a
        // retry due at 0x00000010 and the clock at 0xFFFFFFF0 it is -32, which is not yet due.
        case State::Unusable:
            // The user may mend what was wrong (a module loaded, an adapter plugged back in);
            // a second a try keeps the scan from opening the port on every access.
            return static_cast<std::int32_t>(m_system.tickMs() - port.retryAtMs) >= 0;
        // A Failed port stays closed here, so that the link learns of the failure before the port
        // is used again.
        default:
            return false;
    }
}

// A port counts as Open only once it is both opened and claimed; if the claim fails, the open is
// undone here. `why` may be null and is left alone on success.
bool Ieee1284Backend::tryOpen(Port& port, QString* why) {
    if (port.state == State::Open) return true;
    if (!mayTryOpen(port)) {
        if (why) *why = QStringLiteral("it could not be opened a moment ago");
        return false;
    }
    int capabilities = 0;
    // errno is cleared before each call and saved right after it, because the close and the clock
    // below could change it before whyNotOpened() looks at it.
    errno = 0;
    int code = m_system.open(port.port, 0, &capabilities);
    int error = errno;
    bool claiming = false;
    if (code == E1284_OK) {
        claiming = true;
        errno = 0;
        code = m_system.claim(port.port);
        error = errno;
        if (code != E1284_OK) m_system.close(port.port);
    }
    if (code != E1284_OK) {
        port.state = State::Unusable;
        // Counted from the end of the failed try: a failure at tick 5000 bars the next try until
        // 6000.
        port.retryAtMs = m_system.tickMs() + kRetryOpenMs;
        if (why) {
            const QString name = port.device.isEmpty()
                                     ? QStringLiteral("the parallel port at ") + hexBase(port.base)
                                     : QStringLiteral("the parallel port ") + port.device +
                                           QStringLiteral(" at ") + hexBase(port.base);
            *why = QStringLiteral("cannot open ") + name + QStringLiteral(": ") +
                   whyNotOpened(port, code, error, claiming);
        }
        return false;
    }
    port.state = State::Open;
    m_warnedReasons.clear();
    return true;
}

// Asks mayTryOpen() itself before tryOpen(), so that the "a moment ago" text of a port still in
// its pause never ends up in the log as a warning.
bool Ieee1284Backend::ensureOpen(Port& port) {
    if (port.state == State::Open) return true;
    if (!mayTryOpen(port)) return false;
    QString why;
    if (tryOpen(port, &why)) return true;
    // Each reason is told once, also when several ports share it (no device nodes at all) and
    // when the port is tried again later, until a port opens.
    const QString reason = why.mid(why.indexOf(QLatin1String(": ")));
    // The key begins at the first ": ", behind the port's name and address. Two ports that are
    // both busy therefore share one key and give one warning.
    if (m_warnedReasons.contains(reason)) return false;
    m_warnedReasons.insert(reason);
    m_log.append(QStringLiteral("WARNING: ") + capitalised(why) + QStringLiteral("."));
    return false;
}

// Uses portAt() and not portFor(), which would log the missing port. The retry pause holds here
// too.
bool Ieee1284Backend::openNow(std::uint16_t base, QString* why) {
    int offset = 0;
    Port* port = portAt(base, &offset);
    if (!port) {
        // The caller tells the user; the probes that may follow need not say it again.
        m_missingPortWarned = true;
        if (why)
            *why =
                QStringLiteral("no parallel port of this machine has the address ") + hexBase(base);
        return false;
    }
    return tryOpen(*port, why);
}

// The caller's errno arrives by value, so release and close cannot spoil it. Both happen here,
// which is why the destructor passes over Failed ports.
void Ieee1284Backend::fail(Port& port, const QString& what, int error) {
    port.state = State::Failed;
    m_system.release(port.port);
    m_system.close(port.port);
    // The first failure is kept until acknowledged; ports failing later are closed all the same.
    if (m_failure) return;
    const QString name = port.device.isEmpty() ? hexBase(port.base) : port.device;
    m_failure =
        QStringLiteral("the parallel port ") + name + QStringLiteral(" failed: ") + what +
        (error != 0 ? QStringLiteral(" (") + systemError(error) + QStringLiteral(")") : QString());
}

// Revives every failed port, not just the one named in the message. As Untried they are opened at
// the next access without a pause.
void Ieee1284Backend::acknowledgePortFailure() {
    m_failure.reset();
    for (Port& port : m_ports)
        if (port.state == State::Failed) port.state = State::Untried;
}

bool Ieee1284Backend::readStatusRegister(Port& port, std::uint8_t* value) {
    errno = 0;
    const int status = m_system.readStatus(port.port);
    // Negative means an error; anything else is line levels, which the XOR turns into register
    // bits.
    if (status < 0) {
        fail(port, QStringLiteral("its status lines cannot be read"), errno);
        return false;
    }
    *value = static_cast<std::uint8_t>(status ^ S1284_INVERTED);
    return true;
}

// `address` chooses between an address and a data cycle. A short write is not resumed: 4 of 16
// bytes sent adds one to the counter, and the other 12 are dropped.
void Ieee1284Backend::eppWrite(Port& port, bool address, const std::uint8_t* bytes,
                               std::size_t count) {
    const char* data = reinterpret_cast<const char*>(bytes);
    errno = 0;
    const ssize_t written = address ? m_system.eppWriteAddr(port.port, F1284_NONBLOCK, data, count)
                                    : m_system.eppWriteData(port.port, F1284_NONBLOCK, data, count);
    if (written >= 0 && static_cast<std::size_t>(written) == count) return;
    if (written >= 0 || isUnanswered(written, errno)) {
        ++m_unanswered;
        return;
    }
    fail(port, QStringLiteral("an EPP write was refused"), errno);
}

void Ieee1284Backend::eppRead(Port& port, std::uint8_t* bytes, std::size_t count) {
    errno = 0;
    const ssize_t got =
        m_system.eppReadData(port.port, F1284_NONBLOCK, reinterpret_cast<char*>(bytes), count);
    if (got >= 0 && static_cast<std::size_t>(got) == count) return;
    // What the device did not send reads as nothing attached.
    const std::size_t kept = got > 0 ? static_cast<std::size_t>(got) : 0;
    // With 3 of 8 bytes received, bytes 3 to 7 become 0xFF; after an error code `kept` is 0 and
    // the whole buffer does.
    std::memset(bytes + kept, kAbsent, count - kept);
    if (got >= 0 || isUnanswered(got, errno)) {
        ++m_unanswered;
        return;
    }
    fail(port, QStringLiteral("an EPP read was refused"), errno);
}

// libieee1284 speaks in line levels; the PC registers have some lines inverted, and the link
// is written against the registers.
void Ieee1284Backend::out(std::uint16_t address, std::uint8_t value) {
    outBlock(address, &value, 1);
}

// All bytes go to the same register in order; the address does not advance. An empty block still
// opens the port, since the count is checked last.
void Ieee1284Backend::outBlock(std::uint16_t address, const std::uint8_t* bytes,
                               std::size_t count) {
    int offset = 0;
    Port* port = portFor(address, &offset);
    if (!port || !ensureOpen(*port) || count == 0) return;
    switch (offset) {
        case 0:
            for (std::size_t i = 0; i < count; ++i) m_system.writeData(port->port, bytes[i]);
            break;
        case 2:
            // inBlock() applies the same mask to what it reads, so both directions speak in
            // register bits.
            for (std::size_t i = 0; i < count; ++i)
                m_system.writeControl(port->port, bytes[i] ^ C1284_INVERTED);
            break;
        case 3:
            eppWrite(*port, true, bytes, count);
            break;
        case 4:
            eppWrite(*port, false, bytes, count);
            break;
        default:
            // The status register cannot be written through the library. The protocol writes
            // it only to clear an EPP time-out, which the driver does itself.
            break;
    }
}

std::uint8_t Ieee1284Backend::in(std::uint16_t address) {
    std::uint8_t value = kAbsent;
    inBlock(address, &value, 1);
    return value;
}

void Ieee1284Backend::inBlock(std::uint16_t address, std::uint8_t* bytes, std::size_t count) {
    // Filled first, so that every early return below leaves defined bytes.
    std::memset(bytes, kAbsent, count);
    int offset = 0;
    Port* port = portFor(address, &offset);
    if (!port || !ensureOpen(*port)) return;
    // fail() changes the state, which ends the loop and leaves the remaining bytes at 0xFF.
    for (std::size_t i = 0; i < count && port->state == State::Open; ++i) {
        switch (offset) {
            case 0: {
                errno = 0;
                const int data = m_system.readData(port->port);
                if (data < 0)
                    fail(*port, QStringLiteral("its data lines cannot be read"), errno);
                else
                    bytes[i] = static_cast<std::uint8_t>(data);
                break;
            }
            case 1:
                readStatusRegister(*port, &bytes[i]);
                break;
            case 2: {
                // Unlike the data and status reads, an error here leaves 0xFF without failing the
                // port.
                const int control = m_system.readControl(port->port);
                if (control >= 0) bytes[i] = static_cast<std::uint8_t>(control ^ C1284_INVERTED);
                break;
            }
            case 4:
                // One transfer takes the whole block, so the loop ends in its first round.
                eppRead(*port, bytes + i, count - i);
                return;
            default:
                return;
        }
    }
}

// `n` counts from 1; 0 is the answer for a port that does not exist, such as n = 2 with a single
// port listed.
std::uint16_t Ieee1284Backend::biosPortBase(int n) {
    if (n < 1 || n > static_cast<int>(m_ports.size()) || n > 2) return 0;
    return m_ports[n - 1].base;
}

}  // namespace talvik::link
