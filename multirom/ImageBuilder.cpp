#include "multirom/ImageBuilder.h"

#include "app/AtomicFile.h"
#include "app/Log.h"
#include "library/LibraryRows.h"
#include "multirom/palette/ColourWord.h"
#include "multirom/palette/MenuContrast.h"
#include "patching/RomPatches.h"

#include <QFile>
#include <functional>

namespace talvik::multirom {

using library::Column;

namespace {

BuildOutcome Failed(BuildResult result, const QString& message) {
    return {result, message};
}

QString CantBuild() {
    return QStringLiteral("ERROR: Can't build MultiROM. ");
}

bool ReadMenuBlock(const QString& path, QByteArray& block, QString& why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    block = file.read(kMenuBlockBytes);
    if (block.size() == kMenuBlockBytes) return true;
    why = QStringLiteral("it is shorter than 32 KB");
    return false;
}

bool ReadGame(const QString& path, qint64 size, QByteArray& data, QString& why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    data = file.read(size);
    if (data.size() == size) return true;
    why = QStringLiteral("it is shorter than the %1 bytes listed for it").arg(size);
    return false;
}

// The menu block with settings and table for the plan; nothing is written yet.
BuildOutcome PrepareMenuBlock(const BuildRequest& request, const ImagePlan& plan,
                              QByteArray& block) {
    if (!plan.ok()) return Failed(plan.status, plan.message);
    const QString colours =
        palette::MenuColoursProblem(request.menu.foreColour, request.menu.backColour);
    if (!colours.isEmpty()) return Failed(BuildResult::UnreadableMenuText, CantBuild() + colours);

    QString why;
    if (!ReadMenuBlock(request.menuRomPath, block, why))
        return Failed(BuildResult::MenuUnreadable,
                      CantBuild() + QStringLiteral("The menu ROM ") + request.menuRomPath +
                          QStringLiteral(" can't be read: ") + why + QLatin1Char('.'));
    WriteMenuSettings(block, request.menu.advancedMenu,
                      palette::ColourWord(request.menu.foreColour),
                      palette::ColourWord(request.menu.backColour));
    for (std::size_t k = 0; k < plan.games.size(); ++k)
        WriteGameEntry(block, static_cast<int>(k), plan.games[k].entry);
    WriteGameCount(block, static_cast<int>(plan.games.size()));
    WriteImageEnd(block, plan.unitsUsed);
    return {};
}

using ImageWrite = std::function<bool(const char* data, qint64 size)>;

// The menu block, then every planned game read, patched and padded to its units. A refused
// write ends it with WriteFailed, whose message the caller gives.
BuildOutcome WriteImage(const BuildRequest& request, const ImagePlan& plan, const QByteArray& block,
                        const ImageWrite& write) {
    if (!write(block.constData(), block.size())) return Failed(BuildResult::WriteFailed, {});
    const QByteArray filler(kUnitBytes, kFillerByte);
    auto nextGame = plan.games.begin();
    for (int row = 1; row <= request.list.count(); ++row) {
        if (nextGame == plan.games.end() || nextGame->row != row) {
            request.log.append(QStringLiteral("WARNING: File ") +
                               request.list.cell(row, Column::File) +
                               QStringLiteral(" not found. File not added to MultiROM."));
            continue;
        }
        const PlannedGame& game = *nextGame++;
        QByteArray data;
        QString why;
        if (!ReadGame(game.file, game.entry.sizeBytes, data, why))
            return Failed(BuildResult::GameUnreadable, CantBuild() + game.file +
                                                           QStringLiteral(" can't be read: ") +
                                                           why + QLatin1Char('.'));
        patching::ApplyRomPatches(request.patches, library::MultiRomRowKey(request.list, row), data,
                                  data.size(), request.log);
        const qint64 padding = qint64{game.units} * kUnitBytes - data.size();
        if (!write(data.constData(), data.size()) || !write(filler.constData(), padding))
            return Failed(BuildResult::WriteFailed, {});
    }
    return {};
}

}  // namespace

BuildOutcome BuildMultiRomImage(const BuildRequest& request, const QString& outputPath) {
    const ImagePlan plan = PlanImage(request.list);
    QByteArray block;
    if (BuildOutcome prepared = PrepareMenuBlock(request, plan, block); !prepared.written())
        return prepared;

    AtomicFileWriter writer(outputPath);
    const auto writeFailed = [&outputPath](const QString& reason) {
        return Failed(BuildResult::WriteFailed, QStringLiteral("ERROR: Can't write MultiROM to ") +
                                                    outputPath + QStringLiteral(": ") + reason +
                                                    QLatin1Char('.'));
    };
    QString why;
    if (!writer.open(&why)) return writeFailed(why);
    const BuildOutcome written =
        WriteImage(request, plan, block,
                   [&writer](const char* data, qint64 size) { return writer.write(data, size); });
    if (written.result == BuildResult::WriteFailed) return writeFailed(writer.errorString());
    if (!written.written()) return written;
    if (!writer.commit(&why)) return writeFailed(why);
    return {};
}

BuildOutcome BuildMultiRomImageInMemory(const BuildRequest& request, QByteArray& image) {
    const ImagePlan plan = PlanImage(request.list);
    QByteArray block;
    if (BuildOutcome prepared = PrepareMenuBlock(request, plan, block); !prepared.written())
        return prepared;
    QByteArray built;
    const BuildOutcome written =
        WriteImage(request, plan, block, [&built](const char* data, qint64 size) {
            built.append(data, size);
            return true;
        });
    if (written.written()) image = std::move(built);
    return written;
}

}  // namespace talvik::multirom
