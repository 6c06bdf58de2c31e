// talvik-cli sram: the SRAM tab's games of the inserted cartridge, and a game's save to a file
// and back, with the same checks, messages, backup and verification as the window.
#include "app/ProgramPaths.h"
#include "cli/Command.h"
#include "link/ConsoleLink.h"
#include "sram/SramManager.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace talvik;

namespace {

constexpr const char* kUsage =
    "usage: talvik-cli sram list [--port PORT] [--json] [--trace FILE]\n"
    "       talvik-cli sram save [--port PORT] --row N -o FILE [--trace FILE]\n"
    "       talvik-cli sram load [--port PORT] --row N FILE [--trace FILE]\n"
    "  Rows are numbered from 1 as `sram list` shows them. A load first keeps the save it\n"
    "  replaces in the program folder's backup/sram/, and reads the cartridge back afterwards.\n"
    "  A save or load ends with its time and rate.\n";

// The file named on the command line stands in for the dialog's choice.
class ChosenFile final : public FileDialogPort {
public:
    // The one path answers both openFile and saveFile, so load and save share this port. It is
    // empty for list; run turns a save or load without a file away before building the port.
    explicit ChosenFile(QString path) : m_path(std::move(path)) {}
    std::optional<QString> openFile(const FileDialogRequest&) override { return m_path; }
    std::optional<QStringList> openFiles(const FileDialogRequest&) override { return {}; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return m_path; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }

private:
    QString m_path;
};

int usage(cli::CommandContext& context) {
    context.err << kUsage;
    return cli::kExitUsage;
}

// Reads the grid and contents that manager holds, so reanalyseCart must have run first.
void printRows(cli::CommandContext& context, sram::SramManager& manager, bool json) {
    const sram::SramGrid& grid = manager.grid();
    const sram::CartContents& contents = manager.contents();
    QJsonArray rows;
    for (int row = 1; row <= grid.rowCount(); ++row) {
        const sram::SramGrid::Row cells = grid.row(row);
        // A row without name and size is skipped but still counted, so with row 2 blank the output
        // goes from 1 to 3 and each printed number stays the one --row takes.
        if (cells.name.isEmpty() && cells.size.isEmpty()) continue;
        // The grid can have rows past the analysed ones. Those have text but no area to report:
        // JSON gives null for kind and firstBank, the text form leaves both out.
        const bool hasArea = row <= contents.analysedRows();
        const sram::SramArea area = contents.area(row);
        if (json) {
            QJsonObject entry{{"row", row}, {"name", cells.name}, {"size", cells.size}};
            entry["kind"] = hasArea ? QJsonValue(area.kind) : QJsonValue();
            entry["firstBank"] = hasArea ? QJsonValue(area.firstBank) : QJsonValue();
            rows.append(entry);
            continue;
        }
        context.out
            << QStringLiteral("%1  %2  %3").arg(row, 3).arg(cells.name, -18).arg(cells.size, 6);
        if (hasArea)
            context.out
                << QStringLiteral("  kind %1  firstBank %2").arg(area.kind).arg(area.firstBank);
        context.out << "\n";
    }
    if (json) context.out << QJsonDocument(QJsonObject{{"rows", rows}}).toJson();
}

int run(cli::CommandContext& context) {
    // A copy, since takeFirst removes the action and the parsing below expects only what is left
    // after it.
    QStringList args = context.args;
    if (cli::asksForHelp(args)) {
        context.out << kUsage << cli::kPortOptionsHelp;
        return cli::kExitOk;
    }
    if (args.isEmpty()) return usage(context);
    const QString action = args.takeFirst();
    if (action != "list" && action != "save" && action != "load") return usage(context);

    // Opened before the remaining arguments are parsed: the loop below has no case for --port or
    // --trace and would reject them.
    link::ConsoleLink console(context.err);
    if (!console.open(args)) return cli::kExitFailure;

    bool json = false;
    // 0 means no --row was given and -1 a bad command line; the check after the loop refuses both
    // for save and load.
    int row = 0;
    QString file;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "--json" && action == "list") {
            json = true;
        } else if (arg == "--row" && action != "list" && i + 1 < args.size()) {
            bool ok = false;
            row = args[++i].toInt(&ok);
            // Text that is no number and numbers below 1 end up alike: "--row x" and "--row 0"
            // both give -1.
            if (!ok || row < 1) row = -1;
        } else if (arg == "-o" && action == "save" && i + 1 < args.size() && file.isEmpty()) {
            file = args[++i];
        } else if (action == "load" && !arg.startsWith("-") && file.isEmpty()) {
            file = arg;
        } else {
            // A second file name also lands here, as the branches above take one only while file
            // is empty. Stopping at once keeps a later valid --row from overwriting the -1.
            row = -1;
            break;
        }
    }
    if (action != "list" && (row < 1 || file.isEmpty())) {
        // Once open has succeeded, every way out of run calls finish.
        console.finish();
        return usage(context);
    }
    // Without an X-Changer the analysis would tell of a cartridge slot with nothing in it.
    if (!console.requireXChanger()) {
        console.finish();
        return cli::kExitFailure;
    }

    const ProgramPaths paths =
        ProgramPaths::resolve(context.home, QCoreApplication::applicationDirPath());
    console.app().programDir = paths.programDir();
    NullEventPump pump;
    ChosenFile dialogs(file);
    sram::SramManager manager(
        sram::SramEnvironment{console.link(), console.app(), console.settings(), pump},
        console.log(), dialogs);
    // Fills the contents and the grid that the branches below read, so it comes before the check
    // of valid and before any transfer.
    manager.reanalyseCart();

    bool ok = true;
    if (action == "list") {
        printRows(context, manager, json);
    } else if (!manager.contents().valid) {
        context.err << "talvik-cli: no SRAM games to transfer on this cartridge\n";
        ok = false;
    } else {
        const sram::TransferOutcome outcome =
            action == "save" ? manager.saveMarked(row) : manager.loadMarked(row);
        ok = outcome == sram::TransferOutcome::Transferred;
    }
    // finish stands first in the condition so that it runs even when ok is already false; a
    // failure of either gives the failure code.
    return console.finish() && ok ? cli::kExitOk : cli::kExitFailure;
}

// Constructed during static initialisation, which puts the command in the list main searches
// without main naming it.
const cli::CommandRegistration reg{
    "sram", "list the cartridge's SRAM games, save one's SRAM to a file or load it back", &run};

}  // namespace
