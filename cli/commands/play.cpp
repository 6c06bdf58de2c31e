// talvik-cli play: a MultiROM (built from a TMR list, or an image file) or a single ROM run
// headless in the preview's Game Boy, with key presses from a script.
#include "app/Log.h"
#include "app/ProgramPaths.h"
#include "cli/Command.h"
#include "cli/ErrorStreamSink.h"
#include "multirom/HeadlessComposer.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "multirom/TmrList.h"
#include "play/FramePng.h"
#include "play/GameBoy.h"
#include "play/KeyScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

using namespace talvik;

namespace {

// Runs a Game Boy image without a window and reports the state it ends in. Parse turns the
// arguments into PlayArgs; Run then gets the image bytes, either built in memory from a list or
// read from a file, and moves them into a GameBoy. The key script runs first, the remaining frames
// after it, and only then are the screenshot and the report taken, so both show the same final
// state. An empty image is the sign of failure between the two image sources and Run.
constexpr const char* kUsage =
    "usage: talvik-cli play LIST.tmr|IMAGE [--model cgb|dmg] [--keys SCRIPT] [--frames N]\n"
    "                       [--screenshot OUT.png] [--json]\n"
    "Runs the MultiROM of a list (built as \"Save MultiROM to disk\" builds it), a MultiROM image\n"
    "or a single ROM without a window. SCRIPT: comma-separated items; wait:N lets N frames pass,\n"
    "KEY presses a button for 2 frames (KEY:N for N frames) and releases it for 2, KEY+KEY\n"
    "presses several, ITEM*M repeats an item; KEY is up, down, left, right, a, b, select or\n"
    "start. Example: wait:60,down,a,wait:300\n"
    "The run lasts N frames (default 60, 59.7 a second); a longer script runs to its end.\n";

constexpr int kDefaultFrames = 60;
// Over a week of play; more is a typing error.
constexpr qint64 kMaxFrames = 40000000;

// The defaults are what a bare `play IMAGE` does: the Cgb model, 60 frames, no screenshot and the
// text report.
struct PlayArgs {
    QString input;
    play::Model model = play::Model::Cgb;
    play::KeyScript script;
    qint64 frames = kDefaultFrames;
    QString screenshot;
    bool json = false;
};

// Returns an empty string on success, otherwise the message for the user. `parsed` may be half
// filled after an error, so Run stops at once. A repeated option overwrites the earlier one:
// `--frames 10 --frames 20` gives 20.
QString Parse(const QStringList& args, PlayArgs& parsed) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // Moves i onto the value, so that the loop's own ++i steps past it. Call it once per
        // option and only when hasValue is true, or it would read beyond the list.
        auto value = [&]() { return args[++i]; };
        if (arg == QLatin1String("--model") && hasValue) {
            const QString name = value();
            const auto model = play::modelNamed(name);
            // Sgb is a value of the model type, but this command offers just cgb and dmg, so it is
            // refused like an unknown name.
            if (!model || *model == play::Model::Sgb)
                return QStringLiteral("--model takes cgb or dmg, not '%1'").arg(name);
            parsed.model = *model;
        } else if (arg == QLatin1String("--keys") && hasValue) {
            QString error;
            const auto script = play::parseKeyScript(value(), &error);
            if (!script) return QStringLiteral("--keys: ") + error;
            parsed.script = *script;
        } else if (arg == QLatin1String("--frames") && hasValue) {
            bool ok = false;
            const QString text = value();
            parsed.frames = text.toLongLong(&ok);
            // toLongLong gives 0 for bad text, and 0 is also a valid count, hence the separate ok
            // flag. The upper limit also keeps the count within the int that Run passes to
            // runFrames.
            if (!ok || parsed.frames < 0 || parsed.frames > kMaxFrames)
                return QStringLiteral("--frames takes a number of frames, not '%1'").arg(text);
        } else if (arg == QLatin1String("--screenshot") && hasValue) {
            parsed.screenshot = value();
        } else if (arg == QLatin1String("--json")) {
            parsed.json = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            // A known option at the end of the line gets here as well: `--frames` without a value
            // fails its hasValue test above, hence "incomplete".
            return QStringLiteral("unknown or incomplete option '%1'").arg(arg);
        } else if (parsed.input.isEmpty()) {
            parsed.input = arg;
        } else {
            return QStringLiteral("more than one list or image given");
        }
    }
    if (parsed.input.isEmpty()) return QStringLiteral("no list or image given");
    return QString();
}

// The image of a list as the window's "Play MultiROM" builds it; empty after a logged refusal.
QByteArray ListImage(const QString& listPath, const ProgramPaths& paths, QTextStream& err) {
    cli::ErrorStreamSink sink(err);
    multirom::HeadlessComposer composer(&sink);
    // Has to come before the build, which takes the menu settings from this composer.
    composer.loadStoredState(paths);
    const multirom::TmrLoad load =
        multirom::LoadTmrList(listPath, composer.list(), composer.listFileHooks());
    if (load == multirom::TmrLoad::NoFile) {
        err << "talvik-cli play: " << listPath << ": no such file\n";
        return {};
    }
    if (load != multirom::TmrLoad::Loaded) return {};
    QByteArray image;
    // Run goes by the image alone: if it is still empty after this call, the command ends with a
    // failure.
    multirom::BuildMultiRomInMemory(composer.list(), multirom::MenuSettingsOf(composer.settings()),
                                    paths.findDataFile(QLatin1String(multirom::kMenuRomFileName)),
                                    image);
    return image;
}

// When the file can't be opened, reports the reason itself and returns an empty array, the same
// signal that ListImage gives.
QByteArray ImageFile(const QString& path, QTextStream& err) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "talvik-cli play: " << path << ": " << file.errorString() << "\n";
        return {};
    }
    return file.readAll();
}

// A plain ROM has no mapper object; null says so, where zeros would look like a real mapper state.
QJsonValue MapperJson(const play::GameBoy& gameBoy) {
    if (!gameBoy.mapper()) return QJsonValue(QJsonValue::Null);
    const play::MapperState state = gameBoy.mapper()->state();
    return QJsonObject{{"bankOffset", state.bankOffset},
                       {"romMask", state.romMask},
                       {"sramBank", state.sramBank},
                       {"sramFlag", state.sramFlag},
                       {"locked", state.locked}};
}

void PrintJson(QTextStream& out, const play::GameBoy& gameBoy) {
    const QJsonObject root{
        {"title", gameBoy.title()},
        {"cartridge", gameBoy.cartridge() == play::Cartridge::DoctorGb ? "multirom" : "plain"},
        {"model", play::modelName(gameBoy.model())},
        {"mapper", MapperJson(gameBoy)},
        {"frames", qint64(gameBoy.framesRun())}};
    out << QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void PrintText(QTextStream& out, const play::GameBoy& gameBoy) {
    out << "Title:  " << gameBoy.title() << "\n";
    if (const play::DoctorGbMapper* mapper = gameBoy.mapper()) {
        const play::MapperState state = mapper->state();
        out << "Mapper: bank offset " << state.bankOffset << ", ROM mask " << state.romMask
            << ", SRAM bank " << state.sramBank << (state.sramFlag ? ", SRAM on" : ", no SRAM")
            << (state.locked ? ", locked" : ", open") << "\n";
    } else {
        out << "Mapper: none (a plain ROM on its own controller)\n";
    }
    out << "Frames: " << gameBoy.framesRun() << "\n";
}

int Run(cli::CommandContext& context) {
    PlayArgs args;
    if (const QString error = Parse(context.args, args); !error.isEmpty()) {
        context.err << "talvik-cli play: " << error << "\n" << kUsage;
        return cli::kExitUsage;
    }
    const ProgramPaths paths =
        ProgramPaths::resolve(context.home, QCoreApplication::applicationDirPath());
    // Only the last suffix counts, in upper or lower case: my.tmr is built as a list, while my.gb
    // is read as an image.
    const bool list = QFileInfo(args.input).suffix().toUpper() == QLatin1String("TMR");
    QByteArray image =
        list ? ListImage(args.input, paths, context.err) : ImageFile(args.input, context.err);
    if (image.isEmpty()) return cli::kExitFailure;

    QString error;
    const auto gameBoy = play::GameBoy::create(std::move(image), args.model, {}, &error);
    if (!gameBoy) {
        context.err << "talvik-cli play: " << args.input << ": " << error << "\n";
        return cli::kExitFailure;
    }
    play::runKeyScript(*gameBoy, args.script);
    // Tops the run up to --frames, counting what the script has used. The example script in the
    // usage text takes 60 + 4 + 4 + 300 = 368 frames, so the default of 60 adds nothing, while
    // --frames 400 adds 32. The max keeps the difference from going negative.
    gameBoy->runFrames(int(std::max<qint64>(0, args.frames - qint64(gameBoy->framesRun()))));

    // If the picture can't be written, the command ends here and prints no report.
    if (!args.screenshot.isEmpty() &&
        !play::writeFramePng(gameBoy->frame(), play::GameBoy::kScreenWidth,
                             play::GameBoy::kScreenHeight, 1, args.screenshot, &error)) {
        context.err << "talvik-cli play: " << args.screenshot << ": " << error << "\n";
        return cli::kExitFailure;
    }
    if (args.json)
        PrintJson(context.out, *gameBoy);
    else
        PrintText(context.out, *gameBoy);
    return cli::kExitOk;
}

// Constructed during static initialisation with the address of Run; nothing in this file calls Run
// directly.
const cli::CommandRegistration reg{
    QStringLiteral("play"), QStringLiteral("run a MultiROM or a ROM in the preview's Game Boy"),
    &Run};

}  // namespace
