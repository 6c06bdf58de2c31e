// talvik-cli layout: the plan the image builder would write for a TMR list.
#include "app/Log.h"
#include "cli/Command.h"
#include "cli/ErrorStreamSink.h"
#include "multirom/HeadlessComposer.h"
#include "multirom/ImagePlan.h"
#include "multirom/SpaceAccounting.h"
#include "multirom/TmrList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace talvik;
using namespace talvik::multirom;

namespace {

// Loads a TMR list without a window and prints where its games would land in the image and which
// SRAM they would get, without writing an image. Run parses the options, fills the composer's
// list, takes the plan from PlanImage and gathers the sums in Totals, which either printer then
// shows. The cartridge size has to be set before planning, because the SRAM bank count handed to
// PlanImage is read from the list.
constexpr const char* kUsage = "usage: talvik-cli layout [--json] [--cart 4|16|64] LIST.tmr\n";

// Figures for the whole list, filled once in Run so that the JSON and the text report show the
// same numbers.
struct Totals {
    qint64 romBytes = 0;
    QString romText;
    int sramBanksUsed = 0;
    int sramBanks = 16;  // what the cartridge serves
    int lostSaves = 0;
    bool sramAccepted = false;
};

// A negative byte means that the slot has none; it becomes null so that a reader can tell it from
// a real byte 0.
QJsonValue SramByteJson(const SramSlot& slot) {
    const int byte = SramByteOf(slot);
    return byte < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(byte);
}

// The SRAM kind goes out as its enumerator's number, so reordering that enum would change the
// JSON.
QJsonObject GameJson(const PlannedGame& game) {
    return QJsonObject{{"title", game.entry.title},
                       {"file", game.file},
                       {"startUnit", game.entry.startUnit},
                       {"units", game.units},
                       {"sizeMask", SizeMask(game.entry.sizeBytes)},
                       {"sramKind", static_cast<int>(game.entry.slot.kind)},
                       {"sramBank", game.entry.slot.bank},
                       {"sramByte", SramByteJson(game.entry.slot)}};
}

void PrintJson(QTextStream& out, const ImagePlan& plan, const Totals& totals) {
    QJsonArray games;
    for (const PlannedGame& game : plan.games) games.append(GameJson(game));
    const QJsonObject root{{"games", games},
                           {"romBytes", totals.romBytes},
                           {"romText", totals.romText},
                           {"sramBanksUsed", totals.sramBanksUsed},
                           {"sramBanks", totals.sramBanks},
                           {"lostSaves", totals.lostSaves},
                           {"sramAccepted", totals.sramAccepted}};
    out << QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Pads the columns to the widths of the heading line. leftJustified doesn't cut, so a title of
// more than 18 characters pushes its file name to the right.
void PrintText(QTextStream& out, const ImagePlan& plan, const Totals& totals) {
    out << "unit units mask sram  title             file\n";
    for (const PlannedGame& game : plan.games) {
        const int byte = SramByteOf(game.entry.slot);
        // Two hex digits with a leading zero: byte 10 prints as 0x0a, and a slot without a byte as
        // a dash.
        const QString sram = byte < 0 ? QStringLiteral("-")
                                      : QStringLiteral("0x%1").arg(byte, 2, 16, QLatin1Char('0'));
        out << QString::number(game.entry.startUnit).rightJustified(4) << " "
            << QString::number(game.units).rightJustified(5) << " "
            << QString::number(SizeMask(game.entry.sizeBytes)).rightJustified(4) << " "
            << sram.leftJustified(5) << " " << game.entry.title.leftJustified(18) << game.file
            << "\n";
    }
    out << totals.romText << " (" << totals.romBytes << " bytes)\n"
        << "SRAM: " << totals.sramBanksUsed << " of " << totals.sramBanks
        << " banks of 8 KB, layout " << (totals.sramAccepted ? "accepted" : "refused") << ", "
        << totals.lostSaves << (totals.lostSaves == 1 ? " game" : " games") << " without a save\n";
}

int Run(cli::CommandContext& context) {
    QStringList args = context.args;
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    int cartMbit = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--cart")); at >= 0) {
        // A missing value and one that isn't a number both become 0 and go through the same size
        // check as other numbers.
        cartMbit = at + 1 < args.size() ? args[at + 1].toInt() : 0;
        if (CartSizeFromMbit(cartMbit) == CartSize::None) {
            context.err << kUsage;
            return cli::kExitUsage;
        }
        // Takes the flag and its value together: `--cart 16 my.tmr` leaves my.tmr. A second --cart
        // stays behind and fails the argument check below.
        args.remove(at, 2);
    }
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        context.err << kUsage;
        return cli::kExitUsage;
    }
    cli::ErrorStreamSink sink(context.err);
    HeadlessComposer composer(&sink);
    const TmrLoad load = LoadTmrList(args.first(), composer.list(), composer.listFileHooks());
    if (load == TmrLoad::NoFile) {
        context.err << "talvik-cli layout: " << args.first() << ": no such file\n";
        return cli::kExitFailure;
    }
    if (load != TmrLoad::Loaded) return cli::kExitFailure;

    MultiRomList& list = composer.list();
    if (cartMbit != 0) list.setDetectedCartSize(cartMbit);
    const ImagePlan plan = PlanImage(list.entries(), list.sramBanks());
    // These two results end the run without a report. A refused SRAM layout is shown within the
    // report; other results that aren't ok put their message on the error stream, and the plan is
    // still printed.
    if (plan.status == BuildResult::EmptyList || plan.status == BuildResult::BadSize) {
        context.err << plan.message << "\n";
        return cli::kExitFailure;
    }
    Totals totals;
    totals.romBytes = list.totalBytes();
    totals.romText = list.RefreshSpaceDisplay().romText;
    totals.sramBanksUsed = SramBanksUsed(list.sramNeeds());
    totals.sramBanks = list.sramBanks();
    totals.lostSaves = list.sramLayout().count(SaveLoss::NoArea);
    totals.sramAccepted = plan.sram.accepted;
    if (!plan.ok() && plan.status != BuildResult::SramRefused) context.err << plan.message << "\n";
    json ? PrintJson(context.out, plan, totals) : PrintText(context.out, plan, totals);
    return cli::kExitOk;
}

const cli::CommandRegistration reg{QStringLiteral("layout"),
                                   QStringLiteral("show the image plan of a TMR list"), &Run};

}  // namespace
