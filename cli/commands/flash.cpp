// talvik-cli flash: programs a ROM file (or a TMR list's MultiROM image) into the cartridge.
#include "app/MessageBoxPort.h"
#include "app/ProgramPaths.h"
#include "cli/Command.h"
#include "link/ConsoleLink.h"
#include "link/FlashJob.h"
#include "multirom/HeadlessComposer.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "multirom/SramAllocation.h"
#include "multirom/TmrList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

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

// "Flash MultiROM" for a TMR list: the list's checks, its image built into the temporary folder,
// flashed, and removed again.
link::FlashOutcome flashList(cli::CommandContext& context, link::ConsoleLink& console,
                             link::FlashJob& job, const QString& listPath) {
    using namespace talvik::multirom;
    const ProgramPaths paths =
        ProgramPaths::resolve(context.home, QCoreApplication::applicationDirPath());
    link::StreamLogSink sink(context.err);
    HeadlessComposer composer(&sink);
    composer.loadStoredState(paths);
    const TmrLoad load = LoadTmrList(listPath, composer.list(), composer.listFileHooks());
    if (load != TmrLoad::Loaded) {
        context.err << "talvik-cli: " << listPath << ": not a MultiROM list that can be read\n";
        return link::FlashOutcome::Refused;
    }
    MultiRomList& list = composer.list();
    list.setDetectedCartSize(console.link().flashType());
    list.RefreshSpaceDisplay();

    const QString menuRom = paths.findDataFile(QLatin1String(kMenuRomFileName));
    const MenuSettings menu = MenuSettingsOf(composer.settings());
    link::MultiRomJobInput input;
    input.listEmpty = list.count() == 0;
    input.romFits = list.RomFits();
    input.sramBanksUsed = SramBanksUsed(list.sramNeeds());
    input.buildImage = [&](const QString& imagePath) {
        return SaveMultiRomImage(list, menu, menuRom, imagePath).written();
    };
    // The stored folder when it exists here; a Windows default such as "c:\\" does not.
    const QString tempDir = composer.settings().TempDir;
    return job.flashMultiRom(QFileInfo(tempDir).isDir() ? tempDir : QDir::tempPath(), input);
}

// The job's summary on stdout: the erase units it compared and wrote, and on the simulator the
// job's time on the device's own clock.
QByteArray summaryJson(const link::UnitCounts& units, std::optional<double> virtualSeconds) {
    QJsonObject summary{{"unitsCompared", units.compared}, {"unitsWritten", units.written}};
    if (virtualSeconds) summary["virtualSeconds"] = *virtualSeconds;
    return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    const bool list = args.removeAll(QStringLiteral("--list")) > 0;
    const bool full = args.removeAll(QStringLiteral("--full")) > 0;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    link::ConsoleLink console(context.err);
    if (!console.open(args)) return cli::kExitFailure;
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        context.err << "usage: talvik-cli flash --port PORT [--list] [--full] [--json] FILE "
                       "[--trace FILE]\n";
        console.finish();
        return cli::kExitUsage;
    }

    console.settings().WriteOnlyChanged = !full;
    StreamMessages messages(context.err);
    link::FlashJob job(console.link(), messages);
    console.showProgressOnTerminal();
    const std::uint32_t startMs = console.link().io().nowMs();
    const link::FlashOutcome outcome =
        list ? flashList(context, console, job, args.first()) : job.flashRomFile(args.first());
    const auto elapsedMs = static_cast<std::int32_t>(console.link().io().nowMs() - startMs);
    const bool finished = console.finish();
    if (json) {
        context.out << summaryJson(job.unitCounts(), console.simulated()
                                                         ? std::optional(elapsedMs / 1000.0)
                                                         : std::nullopt)
                    << "\n";
    }
    return finished && outcome == link::FlashOutcome::Flashed ? cli::kExitOk : cli::kExitFailure;
}

const cli::CommandRegistration reg{
    "flash",
    "flash a ROM file, or a TMR list's MultiROM with --list, writing only what changed unless "
    "--full (--port PORT [--list] [--full] [--json] FILE)",
    &run};

}  // namespace
