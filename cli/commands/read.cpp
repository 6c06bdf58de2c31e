// talvik-cli read: copies the cartridge's flash (or ROM) into a file, bank by bank.
#include "app/AtomicFile.h"
#include "cli/Command.h"
#include "cli/InterruptToAbort.h"
#include "link/ConsoleLink.h"
#include "link/JobTotals.h"

using namespace talvik;

namespace {

// 8 MB, the largest ROM there is, in the 16 KB banks the X-Changer reads.
constexpr int kMaxBanks = 512;

constexpr const char* kUsage =
    "usage: talvik-cli read [--port PORT] [--banks N] -o FILE [--trace FILE]\n";

// Opens the link before parsing, since the loop below knows just -o and --banks and the port
// options must be gone from args by then. Once open has succeeded, each way out goes through
// console.finish(). The banks collect in an AtomicFileWriter that is committed only after all of
// them were read and written, so a lost device, a write error or a stop between banks never gets
// as far as commit.
int run(cli::CommandContext& context) {
    QStringList args = context.args;
    if (cli::asksForHelp(args)) {
        context.out
            << kUsage
            << "Reads the cartridge's 16 KB banks into FILE: as many as the flash chip has,\n"
               "or N of them (for an ordinary cartridge).\n"
            << cli::kPortOptionsHelp;
        return cli::kExitOk;
    }
    link::ConsoleLink console(context.err);
    if (!console.open(args)) return cli::kExitFailure;

    QString output;
    // -1 stands for "no --banks given"; a typed value can't clash with it, because the loop
    // accepts only numbers above 0.
    int banks = -1;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if ((arg == "-o" || arg == "--banks") && i + 1 < args.size()) {
            const QString value = args[++i];
            if (arg == "-o") {
                output = value;
                continue;
            }
            bool ok = false;
            banks = value.toInt(&ok);
            // A bad number or one below 1 falls through to the usage error, as do an unknown
            // argument and an option without its value.
            if (ok && banks > 0) continue;
        }
        context.err << kUsage;
        console.finish();
        return cli::kExitUsage;
    }
    if (output.isEmpty()) {
        context.err << kUsage;
        console.finish();
        return cli::kExitUsage;
    }

    link::XChangerLink& xchanger = console.link();
    if (!console.requireXChanger()) {
        console.finish();
        return cli::kExitFailure;
    }
    // What the chip holds; an ordinary cartridge is bounded by the largest ROM there is.
    const int available = xchanger.bankCount() > 0 ? xchanger.bankCount() : kMaxBanks;
    // With 128 banks on the chip, --banks 200 is refused; where no chip gives a count, the limit
    // is 512.
    if (banks > available) {
        context.err << "talvik-cli read: --banks " << banks << " is beyond the " << available
                    << " banks of 16 KB "
                    << (xchanger.bankCount() > 0 ? "of this cartridge's flash chip"
                                                 : "that any cartridge has")
                    << "\n";
        console.finish();
        return cli::kExitUsage;
    }
    // Without --banks the whole chip is read. If the chip gives no count, banks ends up at 0 or
    // below, and the next test asks for a number instead of assuming a size.
    if (banks < 0) banks = xchanger.bankCount();
    if (banks <= 0) {
        context.err << "talvik-cli: no flash cartridge recognised; give --banks N to read "
                       "another cartridge\n";
        console.finish();
        return cli::kExitFailure;
    }

    // Ctrl+C stops between banks: the file is then not written, but the trace keeps what was
    // done up to there.
    const cli::InterruptToAbort interrupt(console.app());
    link::PortIo& io = xchanger.io();
    link::JobClock clock(io);
    io.markAnswering();
    AtomicFileWriter writer(output);
    QString error;
    bool ok = writer.open(&error);
    int read = 0;
    // Ctrl+C is looked for before each bank, so the bank in hand is finished. Pressed during the
    // last one, it leaves read equal to banks, and the file is still committed.
    for (; ok && read < banks && !cli::InterruptToAbort::interrupted(); ++read) {
        xchanger.readBank(static_cast<std::uint16_t>(read));
        // A device that went away reads as a floating bus, which is no image of anything.
        if (const std::optional<QString> lost = io.whyDeviceLost()) {
            error = *lost + QStringLiteral(" at bank %1").arg(read + 1);
            ok = false;
            break;
        }
        // Comes after the device check, so that a bank read from a lost device doesn't enter the
        // file.
        ok = writer.write(reinterpret_cast<const char*>(xchanger.buffer().bytes.data()),
                          link::BankBuffer::kBankBytes);
    }
    // Being ok with banks left over can only mean Ctrl+C: the other ways out of the loop clear ok
    // or reach the full count.
    if (ok && read < banks) {
        context.err << "talvik-cli read: stopped by Ctrl+C after " << read << " of " << banks
                    << " banks; " << output << " not written\n";
        console.finish();
        return cli::kExitInterrupted;
    }
    if (ok) ok = writer.commit(&error);
    console.log().append(clock.totalsText(QStringLiteral("Read job"),
                                          std::int64_t{read} * link::BankBuffer::kBankBytes));
    if (!ok) {
        // A failed write() leaves `error` empty, so the writer's own text is used then.
        context.err << "talvik-cli: cannot write " << output << ": "
                    << (error.isEmpty() ? writer.errorString() : error) << "\n";
    } else {
        context.err << "read " << banks << " banks (" << banks * link::BankBuffer::kBankBytes
                    << " bytes) into " << output << "\n";
    }
    // finish() stands on the left so that it also runs after a failed read; the other way round,
    // && would skip it.
    return console.finish() && ok ? cli::kExitOk : cli::kExitFailure;
}

const cli::CommandRegistration reg{
    "read", "read the cartridge's banks into a file ([--port PORT] [--banks N] -o FILE)", &run};

}  // namespace
