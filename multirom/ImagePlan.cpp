#include "multirom/ImagePlan.h"

#include "multirom/palette/ColourWord.h"

#include <QFileInfo>

namespace talvik::multirom {

using library::Column;

namespace {

ImagePlan Refused(ImagePlan plan, BuildResult status, const QString& message) {
    plan.status = status;
    plan.message = message;
    return plan;
}

QString CantBuildFromList() {
    return QStringLiteral("ERROR: Can't build MultiROM. ");
}

QString TooMuchSram(int banksUsed, int cartBanks) {
    QString message = QStringLiteral("ERROR: Too much SRAM in use.");
    // A short cartridge is no fault of the list: say what it lacks.
    if (cartBanks < kSramBanks)
        message += QStringLiteral(
                       " A 4 MBit cart has %1 kbit of SRAM (%2 banks), the list needs "
                       "%3 kbit (%4 banks).")
                       .arg(cartBanks * kSramBankKbit)
                       .arg(cartBanks)
                       .arg(banksUsed * kSramBankKbit)
                       .arg(banksUsed);
    return message;
}

}  // namespace

ImagePlan PlanImage(const library::RomTable& list, int cartBanks) {
    ImagePlan plan;
    if (list.isEmpty())
        return Refused(std::move(plan), BuildResult::EmptyList,
                       CantBuildFromList() + QStringLiteral("No ROMs in list."));

    std::vector<SramNeed> needs;
    for (int row = 1; row <= list.count(); ++row)
        needs.push_back({list.lists().SramKbit[row], list.cell(row, Column::Share)});
    plan.sram = AllocateSram(needs, cartBanks);
    // Without sharing the allocator packs own banks past the cartridge's last bank. Such games
    // would save over the first games' SRAM, or nowhere, so the image is refused like a layout
    // that reaches into the common area.
    const int banksUsed = SramBanksUsed(needs);
    if (banksUsed > cartBanks) plan.sram.accepted = false;

    int unit = 1;
    for (int row = 1; row <= list.count(); ++row) {
        const QString& file = list.cell(row, Column::File);
        if (!QFileInfo(file).isFile()) {
            plan.missingRows.push_back(row);
            continue;
        }
        bool numeric = false;
        const qint64 size = list.lists().SizeBytes[row].trimmed().toLongLong(&numeric);
        if (!numeric || size < 0)
            return Refused(std::move(plan), BuildResult::BadSize,
                           CantBuildFromList() + QStringLiteral("The size \"") +
                               list.lists().SizeBytes[row] + QStringLiteral("\" of ") + file +
                               QStringLiteral(" is not a number."));
        PlannedGame game;
        game.row = row;
        game.file = file;
        game.units = UnitsOf(size);
        game.entry.title = list.cell(row, Column::Title);
        game.entry.colour =
            list.cell(row, Column::Cgb).compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0;
        game.entry.slot = plan.sram.slots[static_cast<std::size_t>(row - 1)];
        game.entry.sizeBytes = size;
        game.entry.startUnit = unit;
        game.entry.paletteWords =
            palette::PaletteWords(list.lists().BgPalette[row], list.lists().ObjPalette[row],
                                  list.lists().WinPalette[row]);
        unit += game.units;
        plan.games.push_back(std::move(game));
    }
    plan.unitsUsed = unit;

    // The games are planned even for a refused SRAM layout, so the plan can be shown.
    if (!plan.sram.accepted)
        return Refused(std::move(plan), BuildResult::SramRefused,
                       TooMuchSram(banksUsed, cartBanks));

    const int games = static_cast<int>(plan.games.size());
    if (games > kMaxTableEntries)
        return Refused(std::move(plan), BuildResult::TooManyEntries,
                       CantBuildFromList() + QString::number(games) +
                           QStringLiteral(" games are more than the %1 entries the menu's table "
                                          "holds.")
                               .arg(kMaxTableEntries));
    if (games > kMaxGames)
        return Refused(
            std::move(plan), BuildResult::TooManyGames,
            CantBuildFromList() + QString::number(games) +
                QStringLiteral(" games are more than the %1 the menu can count.").arg(kMaxGames));
    // 256 units fill the largest cartridge, and the start-unit byte cannot reach further; an empty
    // game right at the end would start at unit 256.
    const bool startBeyondByte = !plan.games.empty() && plan.games.back().entry.startUnit > 255;
    if (unit > kMaxUnits || startBeyondByte)
        return Refused(
            std::move(plan), BuildResult::TooManyUnits,
            CantBuildFromList() + QStringLiteral("The image would take %1 units of 32 KB, more "
                                                 "than the %2 the menu's table can address.")
                                      .arg(unit)
                                      .arg(kMaxUnits));
    return plan;
}

}  // namespace talvik::multirom
