// talvik-cli flash: programs a ROM file (or a TMR list's MultiROM image) into the cartridge.
#include "app/MessageBoxPort.h"
#include "app/ProgramPaths.h"
#include "cli/Command.h"
#include "cli/InterruptToAbort.h"
#include "link/ConsoleLink.h"
#include "link/FlashJob.h"
#include "multirom/HeadlessComposer.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "multirom/SramAllocation.h"
#include "multirom/TmrList.h"
#include "sram/FlashSaves.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

using namespace talvik;

namespace {

// The job's error dialogs become lines on stderr.
class StreamMessages final : public MessageBoxPort {
public:
    explicit StreamMessages(QTextStream& stream) : m_stream(stream) {}
    // Answers Ok at once without waiting for anybody, so the job can't stall on a dialog. Only the
    // text is printed; the title, icon and buttons are dropped.
    MessageResult show(const QString&, const QString& text, MessageIcon, MessageButtons) override {
        m_stream << "talvik-cli: " << text << "\n";
        // Flushed so that the message is seen when it happens and not when the command ends.
        m_stream.flush();
        return MessageResult::Ok;
    }

private:
    QTextStream& m_stream;
};

// "Flash MultiROM" for a TMR list: the list's checks, then its image built in memory and flashed.
link::FlashOutcome flashList(cli::CommandContext& context, link::ConsoleLink& console,
                             link::FlashJob& job, const QString& listPath) {
    using namespace talvik::multirom;
    const ProgramPaths paths =
        ProgramPaths::resolve(context.home, QCoreApplication::applicationDirPath());
    link::StreamLogSink sink(context.err);
    HeadlessComposer composer(&sink);
    composer.loadStoredState(paths);
    const TmrLoad load = LoadTmrList(listPath, composer.list(), composer.listFileHooks());
    // A list that didn't load ends here as Refused, before the job is asked to do anything to the
    // cartridge.
    if (load != TmrLoad::Loaded) {
        context.err << "talvik-cli: " << listPath << ": not a MultiROM list that can be read\n";
        return link::FlashOutcome::Refused;
    }
    MultiRomList& list = composer.list();
    // The cartridge that is really on the link replaces the stored type. This has to come after
    // loading the stored state and before the fit and SRAM figures below are read from the list.
    list.setDetectedCartSize(console.link().flashType());
    list.RefreshSpaceDisplay();

    const QString menuRom = paths.findDataFile(QLatin1String(kMenuRomFileName));
    const MenuSettings menu = MenuSettingsOf(composer.settings());
    link::MultiRomJobInput input;
    input.listEmpty = list.count() == 0;
    input.romFits = list.RomFits();
    input.sramBanksUsed = SramBanksUsed(list.sramNeeds());
    input.sramBanks = list.sramBanks();
    // The image is built only when the job calls this. It refers to the locals of this function,
    // `input` among them, so it may be called only while flashMultiRom() below is running.
    input.buildImage = [&](QByteArray& image) {
        const BuildOutcome outcome = BuildMultiRomImageInMemory(
            {list.entries(), menu, menuRom, list.patches(), list.log(), input.sramBanks}, image);
        // The job learns only that the build failed; the reason goes into the list's log here.
        if (!outcome.written()) list.log().append(outcome.message);
        return outcome.written();
    };
    return job.flashMultiRom(input);
}

constexpr const char* kUsage =
    "usage: talvik-cli flash [--port PORT] [--list] [--full] [--no-keep-saves] [--json] "
    "[--trace FILE] FILE\n";

// The job's summary on stdout: how it ended, what it wrote, the erase units it compared with
// the cartridge and wrote, how long it took.
QByteArray summaryJson(link::FlashOutcome outcome, const link::FlashTotals& totals,
                       const link::UnitCounts& units, bool simulated) {
    QJsonObject summary{{"result", link::flashOutcomeName(outcome)},
                        {"bytes", static_cast<qint64>(totals.bytes)},
                        {"banks", totals.banks},
                        {"unitsCompared", units.compared},
                        {"unitsWritten", units.written},
                        {"seconds", totals.seconds}};
    // The key appears only when the clock is virtual, so its presence tells a simulated run from a
    // real one; without a measured value it is 0.
    if (simulated) summary["virtualSeconds"] = totals.virtualSeconds.value_or(0.0);
    return QJsonDocument(summary).toJson(QJsonDocument::Compact);
}

int run(cli::CommandContext& context) {
    QStringList args = context.args;
    if (cli::asksForHelp(args)) {
        context.out
            << kUsage
            << "Programs a ROM file into the flash cartridge in the X-Changer, bank by bank;\n"
               "Ctrl+C stops the job after the bank being written.\n"
               "Each erase unit of the cartridge (a 256-byte page, a 128 KB sector or block) is\n"
               "read first and written only where it differs from FILE.\n"
               "  --list        FILE is a TMR list: its MultiROM image is built and flashed\n"
               "  --full        write every unit, without reading the cartridge first\n"
               "  --no-keep-saves  leave the SRAM as it is; otherwise every save is kept in\n"
               "                the backup folder and written into its game's new banks\n"
               "  --json        one JSON summary on stdout: result, bytes, banks, unitsCompared,\n"
               "                unitsWritten, seconds (and virtualSeconds on the simulator)\n"
            << cli::kPortOptionsHelp;
        return cli::kExitOk;
    }
    // The flags are taken out first, so they may stand before or after FILE, and what remains
    // should be the file name alone.
    const bool list = args.removeAll(QStringLiteral("--list")) > 0;
    const bool full = args.removeAll(QStringLiteral("--full")) > 0;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    // Turned round: saves are kept unless the option is found.
    const bool keepSaves = args.removeAll(QStringLiteral("--no-keep-saves")) == 0;
    link::ConsoleLink console(context.err);
    if (!console.open(args)) return cli::kExitFailure;
    // Exactly one argument must remain, and one that begins with "--" is an unknown option, not a
    // file. Checked before the job is set up, so nothing has been written yet.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--"))) {
        context.err << kUsage;
        console.finish();
        return cli::kExitUsage;
    }

    // The settings are filled in before the job and the save keeper are made, as both work on this
    // console's link and the keeper is handed these same settings.
    console.settings().WriteOnlyChanged = !full;
    console.app().programDir =
        ProgramPaths::resolve(context.home, QCoreApplication::applicationDirPath()).programDir();
    console.settings().KeepSaves = keepSaves;
    StreamMessages messages(context.err);
    link::FlashJob job(console.link(), messages);
    // The save keeper gets a pump of its own that does nothing; the pump for Ctrl+C is set on the
    // port below. It is declared before the keeper so that it outlives it.
    NullEventPump savesPump;
    sram::FlashSaves saves(
        sram::SramEnvironment{console.link(), console.app(), console.settings(), savesPump});
    // The job gets the address of a local object, so `saves` has to stay alive until the job has
    // run.
    job.setSaveKeeper(&saves);
    console.showProgressOnTerminal();
    link::PortIo& io = console.link().io();
    link::FlashOutcome outcome = link::FlashOutcome::Refused;
    {
        // Lives only in this block, so Ctrl+C is just noted while the job runs and has its usual
        // effect again afterwards.
        cli::InterruptToAbort interrupt(console.app());
        // The pump in use until now is remembered, because it has to be put back before
        // `interrupt` goes out of scope; otherwise the port would be left with a pump that no
        // longer exists.
        EventPump& before = io.pump();
        io.setPump(interrupt);
        // Both ways use the same job object, so its totals and unit counts can be read below
        // whichever one ran.
        outcome =
            list ? flashList(context, console, job, args.first()) : job.flashRomFile(args.first());
        io.setPump(before);
    }
    // After the old pump is back, since finish() may still use the port. Its result counts as
    // well: a job that flashed everything still fails if closing down does.
    const bool finished = console.finish();
    // Printed for every outcome, also a refused or stopped job, so a script finds the reason in
    // "result" and not only in the exit status.
    if (json)
        context.out << summaryJson(outcome, job.totals(), job.unitCounts(), io.clockIsVirtual())
                    << "\n";
    // Only Flashed counts as success, so a job stopped by Ctrl+C gives the failure status.
    return finished && outcome == link::FlashOutcome::Flashed ? cli::kExitOk : cli::kExitFailure;
}

const cli::CommandRegistration reg{
    "flash",
    "flash a ROM file, or a TMR list's MultiROM with --list, writing only what changed unless "
    "--full and keeping every game's save ([--port PORT] [--list] [--full] [--no-keep-saves] "
    "[--json] FILE)",
    &run};

}  // namespace
