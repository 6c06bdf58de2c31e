#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace talvik::link {

// Where the link should look for the X-Changer, as the user names it: "sim:DIR" (the simulated
// X-Changer with a cartridge kept in DIR), "auto" (the automatic search), "lpt1"/"lpt2", a base
// address ("0x378", "$378", "888") or a port device ("/dev/parport0").
struct PortOption {
    enum class Kind { Simulator, Auto, Lpt, Address, Device };
    Kind kind = Kind::Auto;
    QString simulatorDir;
    int lpt = 0;
    std::uint16_t address = 0;
    QString device;
};

// A port's registers lie at its base and the four addresses above it.
inline constexpr std::uint16_t kHighestPortBase = 0xFFFF - 4;

// A simulator's folder comes back absolute, taken where the program was started.
std::optional<PortOption> parsePortOption(const QString& text, QString* error);

// The port options of a command line, taken out of `args`: --port PORT (default "auto") and
// --trace FILE, each also as --name=value. The trace file comes back absolute.
struct PortArguments {
    PortOption port;
    QString traceFile;
};
std::optional<PortArguments> takePortArguments(QStringList& args, QString* error);

}  // namespace talvik::link
