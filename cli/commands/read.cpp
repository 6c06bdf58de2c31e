// talvik-cli read: copies the cartridge's flash (or ROM) into a file, bank by bank.
#include "app/AtomicFile.h"
#include "cli/Command.h"
#include "cli/InterruptToAbort.h"
#include "link/ConsoleLink.h"

using namespace talvik;

namespace {

// 8 MB, the largest ROM there is, in the 16 KB banks the X-Changer reads.
constexpr int kMaxBanks = 512;

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    link::ConsoleLink console(context.err);
    if (!console.open(args)) return cli::kExitFailure;

    QString output;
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
            if (ok && banks > 0) continue;
        }
        context.err << "usage: talvik-cli read --port PORT [--banks N] -o FILE [--trace FILE]\n";
        return cli::kExitUsage;
    }
    if (output.isEmpty()) {
        context.err << "usage: talvik-cli read --port PORT [--banks N] -o FILE [--trace FILE]\n";
        return cli::kExitUsage;
    }

    link::XChangerLink& xchanger = console.link();
    if (!xchanger.enabled()) {
        context.err << "talvik-cli: no X-Changer found\n";
        console.finish();
        return cli::kExitFailure;
    }
    // What the chip holds; an ordinary cartridge is bounded by the largest ROM there is.
    const int available = xchanger.bankCount() > 0 ? xchanger.bankCount() : kMaxBanks;
    if (banks > available) {
        context.err << "talvik-cli read: --banks " << banks << " is beyond the " << available
                    << " banks of 16 KB "
                    << (xchanger.bankCount() > 0 ? "of this cartridge's flash chip"
                                                 : "that any cartridge has")
                    << "\n";
        console.finish();
        return cli::kExitUsage;
    }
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
    AtomicFileWriter writer(output);
    QString error;
    bool ok = writer.open(&error);
    int bank = 0;
    for (; ok && bank < banks && !cli::InterruptToAbort::interrupted(); ++bank) {
        xchanger.readBank(static_cast<std::uint16_t>(bank));
        ok = writer.write(reinterpret_cast<const char*>(xchanger.buffer().bytes.data()),
                          link::BankBuffer::kBankBytes);
    }
    if (ok && bank < banks) {
        context.err << "talvik-cli read: stopped by Ctrl+C after " << bank << " of " << banks
                    << " banks; " << output << " not written\n";
        console.finish();
        return cli::kExitInterrupted;
    }
    if (ok) ok = writer.commit(&error);
    if (!ok) {
        context.err << "talvik-cli: cannot write " << output << ": "
                    << (error.isEmpty() ? writer.errorString() : error) << "\n";
    } else {
        context.err << "read " << banks << " banks (" << banks * link::BankBuffer::kBankBytes
                    << " bytes) into " << output << "\n";
    }
    return console.finish() && ok ? cli::kExitOk : cli::kExitFailure;
}

const cli::CommandRegistration reg{
    "read", "read the cartridge's banks into a file (--port PORT [--banks N] -o FILE)", &run};

}  // namespace
