/*
 * Builds the files and rows that the MultiROM tests work on. ROM and menu files go into the
 * temporary folder, and library rows are made by checking a written file and turning its header
 * into a row. The constructor hooks the signal recorder to the list, so counting starts before a
 * test's own set-up.
 */
#include "ComposerFixture.h"

#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "library/RowInfo.h"
#include "support/RomTableText.h"

namespace talvik::multirom::test {

using talvik::test::RomSpec;

// `units` counts 32 KB blocks. The cartridge type follows from the RAM size, so a game with RAM
// never carries the type 0x00 of one without.
RomSpec Game(const char* title, int units, quint8 ramSize, quint8 seed) {
    RomSpec game;
    game.title = title;
    game.sizeBytes = units * 32768;
    game.ramSize = ramSize;
    game.cartType = ramSize ? 0x1B : 0x00;
    game.seed = seed;
    return game;
}

// The lambdas keep a pointer to this object, so it must not be moved or copied elsewhere while the
// list can still emit.
void RecordedSignals::listenTo(MultiRomList& list) {
    QObject::connect(&list, &MultiRomList::shareWarningDue, [this] { ++shareWarnings; });
    QObject::connect(&list, &MultiRomList::patchesCleared, [this] { ++patchPanelClears; });
    QObject::connect(&list, &MultiRomList::libraryRowsChanged, [this] { ++libraryRepaints; });
    QObject::connect(&list, &MultiRomList::patchesOfRowDue,
                     [this](int row) { patchPanelRows.push_back(row); });
    QObject::connect(&list, &MultiRomList::spaceDisplayChanged,
                     [this](const SpaceDisplay& display) {
                         ++displays;
                         lastDisplay = display;
                     });
}

ComposerFixture::ComposerFixture() {
    seen.listenTo(list);
}

QString ComposerFixture::writeRom(const QString& name, const RomSpec& game, bool markEnd) {
    const QString path = dir.filePath(name);
    talvik::test::writeFile(
        path, markEnd ? talvik::test::makeRomWithMarkedEnd(game) : talvik::test::makeRom(game));
    return path;
}

int ComposerFixture::addLibraryRom(const QString& name, const RomSpec& game, bool markEnd) {
    return addLibraryPath(writeRom(name, game, markEnd));
}

// Because 7 is odd, any 256 bytes in a row hold each value once and neighbours differ, so a
// shifted or overwritten byte shows. Offset 0x30 gives 48 * 7 + 3 = 339, cut to 0x53.
char MenuPattern(int offset) {
    return static_cast<char>((offset * 7 + 3) & 0xFF);
}

QString ComposerFixture::writeMenu(int size) {
    QByteArray menu(size, '\0');
    for (int i = 0; i < size; ++i) menu[i] = MenuPattern(i);
    // Goes in after the pattern, so MenuPattern() does not hold for offsets 0x30 to 0x35.
    menu.replace(0x30, 6, "TALVIK");
    const QString path = dir.filePath(QStringLiteral("talvikmenu.gbc"));
    talvik::test::writeFile(path, menu);
    return path;
}

int ComposerFixture::addLibraryPath(const QString& path) {
    const library::RomFileCheck check = library::CheckRomFile(path);
    EXPECT_TRUE(check.isRom) << path.toStdString();
    library::AddLibraryRow(libraryRows, library::makeRowInfo(check.header, path, check.length),
                           QLatin1Char('.'));
    // Rows count from 1, so the new last row's number equals the row count.
    return libraryRows.count();
}

// Game i has i units and seed i. The odd ones, GAME1, GAME3 and GAME5, get RAM size 2, the even
// ones none. Row numbers match the names only if the library was empty before.
void ComposerFixture::addFiveLibraryGames() {
    for (int i = 1; i <= 5; ++i) {
        const QByteArray title = "GAME" + QByteArray::number(i);
        addLibraryRom(QString::fromLatin1(title) + QStringLiteral(".gb"),
                      Game(title.constData(), i, i % 2 ? 2 : 0, static_cast<quint8>(i)));
    }
}

QStringList ComposerFixture::titles() const {
    return talvik::test::titlesOf(entries);
}

}  // namespace talvik::multirom::test
