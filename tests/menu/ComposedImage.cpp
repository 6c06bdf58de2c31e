/*
 * Builds a MultiROM image through the program's own list and builder, then reads single fields
 * from its game table. Composition fills the list first, edits titles and sharing next, and builds
 * last, because the builder works from the list as it stands.
 */
#include "ComposedImage.h"

#include "multirom/GameTable.h"
#include "multirom/HeadlessComposer.h"
#include "multirom/ListFileCommands.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

namespace talvik::menu::test {

QByteArray composeMultiRom(const QStringList& romFiles, const std::map<int, QString>& titles,
                           QString& error) {
    multirom::HeadlessComposer composer;
    for (const QString& file : romFiles)
        if (!composer.list().AddFile(file, true)) {
            error = QStringLiteral("the list refused %1").arg(file);
            return {};
        }
    // List rows count from 1 and the keys of `titles` from 0, so key 0 edits row 1.
    for (const auto& [row, title] : titles)
        composer.list().entries().setCell(row + 1, library::Column::Title, title);
    // The whole corpus needs more SRAM banks than a cartridge has, which the builder refuses;
    // sharing keeps every game in the table without changing what the menu shows or starts.
    for (int row = 1; row <= composer.list().count(); ++row)
        composer.list().entries().setCell(row, library::Column::Share, QStringLiteral("Yes"));

    // The directory and the image in it are deleted when this function returns, so the file is
    // read into memory before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("multirom.gbc"));
    const multirom::BuildOutcome outcome =
        multirom::SaveMultiRomImage(composer.list(), multirom::MenuSettings{},
                                    QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"), path);
    if (!outcome.written()) {
        error = outcome.message;
        return {};
    }
    return talvik::test::readFile(path);
}

QByteArray tableTitle(const QByteArray& image, int k) {
    const QByteArray field =
        image.mid(multirom::kFirstEntryOffset + multirom::kEntryBytes * k, multirom::kTitleBytes);
    const int end = field.indexOf('\0');
    // A title that fills its whole field has no terminating zero and is returned at full length.
    return end < 0 ? field : field.left(end);
}

int tableStartUnit(const QByteArray& image, int k) {
    // Goes through quint8 because char may be signed: unit 0x90 must come out as 144, not -112.
    return quint8(image[multirom::kFirstEntryOffset + multirom::kEntryBytes * k +
                        multirom::entry::kStartUnit]);
}

}  // namespace talvik::menu::test
