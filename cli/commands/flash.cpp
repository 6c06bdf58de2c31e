// talvik-cli flash: programs a ROM file (or a TMR list's MultiROM image) into the cartridge.
#include "app/MessageBoxPort.h"
#include "cli/Command.h"
#include "link/ConsoleLink.h"
#include "link/FlashJob.h"

using namespace talvik;

namespace {

// The job's error dialogs become lines on stderr.
class StreamMessages final : public MessageBoxPort {
public:
    explicit StreamMessages(QTextStream& stream) : m_stream(stream) {}
    MessageResult show(const QString&, const QString& text, MessageIcon, MessageButtons) override {
        m_stream << "talvik-cli: " << text << "\n";
        m_stream.flush();
        return MessageResult::Ok;
    }

private:
    QTextStream& m_stream;
};

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    const bool list = args.removeAll(QStringLiteral("--list")) > 0;
    link::ConsoleLink console(context.err);
    if (!console.open(args)) return cli::kExitFailure;
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        context.err << "usage: talvik-cli flash --port PORT [--list] FILE [--trace FILE]\n";
        console.finish();
        return cli::kExitUsage;
    }
    if (list) {
        context.err << "talvik-cli: --list needs the MultiROM builder, which this build lacks\n";
        console.finish();
        return cli::kExitFailure;
    }

    StreamMessages messages(context.err);
    link::FlashJob job(console.link(), messages);
    console.showProgressOnTerminal();
    const link::FlashOutcome outcome = job.flashRomFile(args.first());
    const bool finished = console.finish();
    return finished && outcome == link::FlashOutcome::Flashed ? cli::kExitOk : cli::kExitFailure;
}

const cli::CommandRegistration reg{
    "flash", "flash a ROM file into the cartridge (--port PORT [--list] FILE)", &run};

}  // namespace
