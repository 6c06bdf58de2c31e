/*
 * Builds a cartridge image from a menu block followed by the games, each padded to whole 32 KB
 * units, into a file or into memory. Both entry points make a plan, let Refusal() turn down what
 * can't be built, and hand BuildInto() a sink that takes the pieces in image order. Failures
 * travel back as a BuildOutcome with the message for the user; a default one means success.
 */
#include "multirom/ImageBuilder.h"

#include "app/AtomicFile.h"
#include "app/Log.h"
#include "app/PlainFileRead.h"
#include "app/SameFile.h"
#include "library/LibraryRows.h"
#include "multirom/palette/ColourWord.h"
#include "multirom/palette/MenuContrast.h"
#include "patching/RomPatches.h"

#include <functional>
#include <optional>

namespace talvik::multirom {

using library::Column;

namespace {

BuildOutcome Failed(BuildResult result, const QString& message) {
    return {result, message};
}

QString CantBuild() {
    return QStringLiteral("ERROR: Can't build MultiROM. ");
}

// The first `size` bytes of the file; what it holds past them is never read.
bool ReadStart(const QString& path, qint64 size, QByteArray& data, QString& why) {
    PlainFileRead read = readPlainFileStart(path, size);
    if (!read.ok()) {
        why = read.reason;
        return false;
    }
    data = std::move(read.bytes);
    return true;
}

bool ReadMenuBlock(const QString& path, QByteArray& block, QString& why) {
    if (!ReadStart(path, kMenuBlockBytes, block, why)) return false;
    // A read that succeeds may still return less than was asked for, so the length is checked
    // separately.
    if (block.size() == kMenuBlockBytes) return true;
    why = QStringLiteral("it is shorter than 32 KB");
    return false;
}

bool ReadGame(const QString& path, qint64 size, QByteArray& data, QString& why) {
    if (!ReadStart(path, size, data, why)) return false;
    // Without this check, a file that has become shorter since it was listed would be topped up
    // with filler and built in as if it were whole.
    if (data.size() == size) return true;
    why = QStringLiteral("it is shorter than the %1 bytes listed for it").arg(size);
    return false;
}

// Why the request is not built at all, before any file is read; nothing when it is built.
std::optional<BuildOutcome> Refusal(const BuildRequest& request, const ImagePlan& plan) {
    // The plan's own failure is reported first; the colours matter only for a plan that could be
    // built.
    if (!plan.ok()) return Failed(plan.status, plan.message);
    const QString colours =
        palette::MenuColoursProblem(request.menu.foreColour, request.menu.backColour);
    if (!colours.isEmpty()) return Failed(BuildResult::UnreadableMenuText, CantBuild() + colours);
    return std::nullopt;
}

// Takes the image piece by piece; false when a piece could not be kept, with the reason.
using ImageSink = std::function<bool(const char* data, qint64 size, QString& why)>;

// Reads, patches and appends one game at a time, so no more than one game's data is held here at
// once. The sink only knows why a piece could not be kept; writeFailed turns that reason into an
// outcome, because the destination is known to the caller alone.
BuildOutcome BuildInto(const BuildRequest& request, const ImagePlan& plan, const ImageSink& append,
                       const std::function<BuildOutcome(const QString& reason)>& writeFailed) {
    QByteArray block;
    QString why;
    if (!ReadMenuBlock(request.menuRomPath, block, why))
        return Failed(BuildResult::MenuUnreadable,
                      CantBuild() + QStringLiteral("The menu ROM ") + request.menuRomPath +
                          QStringLiteral(" can't be read: ") + why + QLatin1Char('.'));
    WriteMenuSettings(block, request.menu.advancedMenu,
                      palette::ColourWord(request.menu.foreColour),
                      palette::ColourWord(request.menu.backColour));
    // Table entries are numbered from 0 without gaps, whereas list rows start at 1 and may include
    // rows that the plan left out. The whole table must be in the block before it is appended, as
    // nothing goes back to it later.
    for (std::size_t k = 0; k < plan.games.size(); ++k)
        WriteGameEntry(block, static_cast<int>(k), plan.games[k].entry);
    WriteGameCount(block, static_cast<int>(plan.games.size()));
    // The menu counts as unit 0, so games of 2 and 4 units take units 1 to 6 and the end is 7.
    WriteImageEnd(block, plan.unitsUsed);

    if (!append(block.constData(), block.size(), why)) return writeFailed(why);

    const QByteArray filler(kUnitBytes, kFillerByte);
    auto nextGame = plan.games.begin();
    for (int row = 1; row <= request.list.count(); ++row) {
        // Rows and planned games are walked side by side, which needs the plan to be in ascending
        // row order. A row that is not the next planned one gets a warning and takes no space; a
        // plan out of order would leave nextGame stuck and every later row skipped.
        if (nextGame == plan.games.end() || nextGame->row != row) {
            request.log.append(QStringLiteral("WARNING: File ") +
                               request.list.cell(row, Column::File) +
                               QStringLiteral(" not found. File not added to MultiROM."));
            continue;
        }
        const PlannedGame& game = *nextGame++;
        QByteArray data;
        if (!ReadGame(game.file, game.entry.sizeBytes, data, why))
            return Failed(BuildResult::GameUnreadable, CantBuild() + game.file +
                                                           QStringLiteral(" can't be read: ") +
                                                           why + QLatin1Char('.'));
        // Patches change only the copy in memory, not the game's file. They come after the length
        // check and before the padding is worked out from the data's size.
        patching::ApplyRomPatches(request.patches, library::MultiRomRowKey(request.list, row), data,
                                  data.size(), request.log);
        // A game of 40000 bytes in 2 units gets 65536 - 40000 = 25536 bytes of filler. The filler
        // buffer is a single unit long, so game.units must be the size rounded up and no more.
        const qint64 padding = qint64{game.units} * kUnitBytes - data.size();
        if (!append(data.constData(), data.size(), why) ||
            !append(filler.constData(), padding, why))
            return writeFailed(why);
    }
    return {};
}

}  // namespace

BuildOutcome BuildMultiRomImage(const BuildRequest& request, const QString& outputPath) {
    // The folder is synced after the rename as well: the image is what a user keeps, and a
    // crash right after "MultiROM saved to" must not take its name away again.
    AtomicFileWriter writer(outputPath, AtomicFileWriter::Durability::ContentsAndName);
    const auto writeFailed = [&outputPath](const QString& reason) {
        return Failed(BuildResult::WriteFailed, QStringLiteral("ERROR: Can't write MultiROM to ") +
                                                    outputPath + QStringLiteral(": ") + reason +
                                                    QLatin1Char('.'));
    };
    const auto toFile = [&writer](const char* data, qint64 size, QString& why) {
        if (writer.write(data, size)) return true;
        why = writer.errorString();
        return false;
    };
    // Only a plan that will be built opens the file: a refused one leaves the folder alone.
    const ImagePlan plan = PlanImage(request.list, request.sramBanks);
    if (const std::optional<BuildOutcome> refused = Refusal(request, plan)) return *refused;
    QStringList inputs{request.menuRomPath};
    for (const PlannedGame& game : plan.games) inputs << game.file;
    // Checked before the writer is opened, since the finished image would otherwise take the place
    // of the menu ROM or of a game the user still needs.
    if (const QString input = inputOverwrittenBy(outputPath, inputs); !input.isEmpty())
        return Failed(BuildResult::OverwritesInput,
                      CantBuild() + QStringLiteral("The image would overwrite ") + input +
                          (input == request.menuRomPath ? QStringLiteral(", the menu ROM.")
                                                        : QStringLiteral(", a game of the list.")));
    QString why;
    if (!writer.open(&why)) return writeFailed(why);
    BuildOutcome outcome = BuildInto(request, plan, toFile, writeFailed);
    // Reached with a written outcome only when every piece went in. After a failure nothing is
    // committed, and the outcome from BuildInto() goes back with its own message.
    if (outcome.written() && !writer.commit(&why)) return writeFailed(why);
    return outcome;
}

// The image is cleared at the start and again after a failed build, so a caller finds it empty on
// every failure and never holding half an image.
BuildOutcome BuildMultiRomImageInMemory(const BuildRequest& request, QByteArray& image) {
    image.clear();
    const ImagePlan plan = PlanImage(request.list, request.sramBanks);
    if (const std::optional<BuildOutcome> refused = Refusal(request, plan)) return *refused;
    // The plan already gives the final size, so the pieces can be appended without the array
    // growing and being copied on the way.
    image.reserve(qint64{plan.unitsUsed} * kUnitBytes);
    const auto toMemory = [&image](const char* data, qint64 size, QString&) {
        image.append(data, size);
        return true;
    };
    // The memory sink always returns true, so this is never called; BuildInto() just needs
    // something to be passed.
    const auto unused = [](const QString& reason) {
        return Failed(BuildResult::WriteFailed, reason);
    };
    BuildOutcome outcome = BuildInto(request, plan, toMemory, unused);
    if (!outcome.written()) image.clear();
    return outcome;
}

}  // namespace talvik::multirom
