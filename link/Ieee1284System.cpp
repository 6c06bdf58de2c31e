/*
 * Forwards the Ieee1284System calls one to one to libieee1284 and adds a probe for device nodes
 * and a millisecond clock. Ieee1284Backend uses the shared object from systemIeee1284() unless it
 * is given another implementation. The wrappers do nothing after the library call, so the errno it
 * leaves is still there for the backend to read.
 */
#include "link/Ieee1284System.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace talvik::link {

namespace {

class LinkedIeee1284 final : public Ieee1284System {
public:
    int findPorts(parport_list* list, int flags) override {
        return ieee1284_find_ports(list, flags);
    }
    void freePorts(parport_list* list) override { ieee1284_free_ports(list); }
    int open(parport* port, int flags, int* capabilities) override {
        return ieee1284_open(port, flags, capabilities);
    }
    int close(parport* port) override { return ieee1284_close(port); }
    int claim(parport* port) override { return ieee1284_claim(port); }
    void release(parport* port) override { ieee1284_release(port); }

    int readData(parport* port) override { return ieee1284_read_data(port); }
    void writeData(parport* port, unsigned char value) override {
        ieee1284_write_data(port, value);
    }
    int readStatus(parport* port) override { return ieee1284_read_status(port); }
    int readControl(parport* port) override { return ieee1284_read_control(port); }
    void writeControl(parport* port, unsigned char value) override {
        ieee1284_write_control(port, value);
    }
    ssize_t eppReadData(parport* port, int flags, char* buffer, size_t length) override {
        return ieee1284_epp_read_data(port, flags, buffer, length);
    }
    ssize_t eppWriteData(parport* port, int flags, const char* buffer, size_t length) override {
        return ieee1284_epp_write_data(port, flags, buffer, length);
    }
    ssize_t eppWriteAddr(parport* port, int flags, const char* buffer, size_t length) override {
        return ieee1284_epp_write_addr(port, flags, buffer, length);
    }

    // Returns 0 or the errno of the failed open, and holds the node no longer than the test takes.
    // The leading :: is needed because the class's own open() and close() hide the POSIX ones.
    int tryOpenNode(const QString& path) override {
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return errno;
        ::close(fd);
        return 0;
    }

    // Counts from the object's creation and wraps after 2^32 ms, about 49.7 days, so callers
    // should compare differences and not absolute values.
    std::uint32_t tickMs() override {
        using namespace std::chrono;
        return static_cast<std::uint32_t>(
            duration_cast<milliseconds>(steady_clock::now() - m_origin).count());
    }

private:
    const std::chrono::steady_clock::time_point m_origin = std::chrono::steady_clock::now();
};

}  // namespace

// Built at the first call, which also starts the clock, and alive until the program exits.
Ieee1284System& systemIeee1284() {
    static LinkedIeee1284 system;
    return system;
}

}  // namespace talvik::link
