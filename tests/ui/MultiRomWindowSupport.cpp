/*
 * Writes Game Boy ROM files to disk, turns them into library rows, and plays mouse and drag events
 * into a grid for the window tests. A file from writeGameRom can be read back by addLibraryFile
 * into a row. The points from belowLastRow and cellCentre are viewport coordinates, so the events
 * go to the viewport and not to the table around it.
 */
#include "MultiRomWindowSupport.h"

#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "library/RowInfo.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTableView>
#include <QtTest>

namespace talvik::ui::test {

QString writeGameRom(const QString& dir, const QString& title, int units, quint8 ramCode,
                     quint8 seed) {
    talvik::test::RomSpec spec;
    spec.title = title.toLatin1();
    spec.sizeBytes = units * 32768;
    // The cartridge type follows the RAM code, so a header that declares RAM never carries type
    // 0x00.
    spec.cartType = ramCode ? 0x1B : 0x00;
    spec.ramSize = ramCode;
    spec.seed = seed;
    const QByteArray rom = talvik::test::makeRomWithMarkedEnd(spec);
    const QString path = dir + QLatin1Char('/') + title + QStringLiteral(".gb");
    talvik::test::writeFile(path, rom);
    return path;
}

void addLibraryFile(talvik::library::RomTable& rows, const QString& path) {
    const talvik::library::RomFileCheck check = talvik::library::CheckRomFile(path);
    talvik::library::AddLibraryRow(
        rows, talvik::library::makeRowInfo(check.header, path, check.length), QLatin1Char('.'));
}

void dropOnGrid(QTableView* grid, const QMimeData& mime, const QPoint& pos) {
    QWidget* viewport = grid->viewport();
    // sendEvent delivers synchronously: each event is handled before the next is built, so the
    // stack events and the caller's mime data outlive their use.
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
}

QPoint belowLastRow(QTableView* grid) {
    return QPoint(10, grid->viewport()->height() - 4);
}

QPoint cellCentre(QTableView* grid, int modelRow, int position) {
    return grid->visualRect(grid->model()->index(modelRow, position)).center();
}

void doubleClickCell(QTableView* grid, int modelRow, int position) {
    const QPoint at = cellCentre(grid, modelRow, position);
    QTest::mouseMove(grid->viewport(), at);
    // Sent directly, so the viewport sees a move without buttons before the double click, whatever
    // the platform does with the cursor.
    QMouseEvent moved(QEvent::MouseMove, QPointF(at), grid->viewport()->mapToGlobal(QPointF(at)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &moved);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace talvik::ui::test
