#pragma once

#include <ieee1284.h>

#include <QString>
#include <cstdint>

namespace talvik::link {

// libieee1284's calls as the real port backend makes them, plus the little of the system around
// the library the backend needs: a look at the port's device node when it cannot be opened, and
// the clock its waits run on. The program hands the backend the library itself; tests hand it a
// simulated library with the simulated X-Changer behind it. Results, flags and errno are the
// library's own.
class Ieee1284System {
public:
    virtual ~Ieee1284System() = default;

    virtual int findPorts(parport_list* list, int flags) = 0;
    virtual void freePorts(parport_list* list) = 0;
    virtual int open(parport* port, int flags, int* capabilities) = 0;
    virtual int close(parport* port) = 0;
    virtual int claim(parport* port) = 0;
    virtual void release(parport* port) = 0;

    virtual int readData(parport* port) = 0;
    virtual void writeData(parport* port, unsigned char value) = 0;
    virtual int readStatus(parport* port) = 0;
    virtual int readControl(parport* port) = 0;
    virtual void writeControl(parport* port, unsigned char value) = 0;
    virtual ssize_t eppReadData(parport* port, int flags, char* buffer, size_t length) = 0;
    virtual ssize_t eppWriteData(parport* port, int flags, const char* buffer, size_t length) = 0;
    virtual ssize_t eppWriteAddr(parport* port, int flags, const char* buffer, size_t length) = 0;

    // 0 when the device node at `path` opens for reading and writing, else the errno of the try.
    virtual int tryOpenNode(const QString& path) = 0;
    virtual std::uint32_t tickMs() = 0;
};

// The library of this machine and its steady clock.
Ieee1284System& systemIeee1284();

}  // namespace talvik::link
