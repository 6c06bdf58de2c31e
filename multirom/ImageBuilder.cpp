#include "multirom/ImageBuilder.h"

#include "app/AtomicFile.h"
#include "app/Log.h"
#include "library/LibraryRows.h"
#include "multirom/palette/ColourWord.h"
#include "multirom/palette/MenuContrast.h"
#include "patching/RomPatches.h"

#include <QFile>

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

}  // namespace

BuildOutcome BuildMultiRomImage(const BuildRequest& request, const QString& outputPath) {
    const ImagePlan plan = PlanImage(request.list, request.sramBanks);
    if (!plan.ok()) return Failed(plan.status, plan.message);
    const QString colours =
        palette::MenuColoursProblem(request.menu.foreColour, request.menu.backColour);
    if (!colours.isEmpty()) return Failed(BuildResult::UnreadableMenuText, CantBuild() + colours);

    QByteArray block;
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

    AtomicFileWriter writer(outputPath);
    const auto writeFailed = [&outputPath](const QString& reason) {
        return Failed(BuildResult::WriteFailed, QStringLiteral("ERROR: Can't write MultiROM to ") +
                                                    outputPath + QStringLiteral(": ") + reason +
                                                    QLatin1Char('.'));
    };
    if (!writer.open(&why)) return writeFailed(why);
    if (!writer.write(block)) return writeFailed(writer.errorString());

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
        if (!ReadGame(game.file, game.entry.sizeBytes, data, why))
            return Failed(BuildResult::GameUnreadable, CantBuild() + game.file +
                                                           QStringLiteral(" can't be read: ") +
                                                           why + QLatin1Char('.'));
        patching::ApplyRomPatches(request.patches, library::MultiRomRowKey(request.list, row), data,
                                  data.size(), request.log);
        const qint64 padding = qint64{game.units} * kUnitBytes - data.size();
        if (!writer.write(data) || !writer.write(filler.constData(), padding))
            return writeFailed(writer.errorString());
    }
    if (!writer.commit(&why)) return writeFailed(why);
    return {};
}

}  // namespace talvik::multirom
