/*
 * Builds a working MultiROM tab in one window, with the grid, the accounting labels and the
 * summary strip all tied to a single list, so a test can act on one part and check the others. The
 * constructor does all the wiring. Games then come in two steps: addLibraryGame() writes a ROM
 * file, reads it back and adds a library row, and fillList() passes library rows on to the list,
 * so the rows must exist first. Rows count from 1 throughout.
 */
#include "TabComposer.h"

#include "library/GbHeader.h"
#include "library/LibraryRows.h"
#include "library/RowInfo.h"
#include "support/RomTableText.h"
#include "support/TestSupport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace talvik::ui::multirom::test {

namespace {

QLabel* accountingLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setMinimumWidth(260);
    return label;
}

QLCDNumber* counter(QWidget* parent) {
    auto* lcd = new QLCDNumber(3, parent);
    lcd->setSegmentStyle(QLCDNumber::Filled);
    lcd->setFixedSize(54, 26);
    return lcd;
}

}  // namespace

TabComposer::TabComposer() {
    window.resize(900, 520);
    auto* layout = new QVBoxLayout(&window);

    auto* bar = new QHBoxLayout;
    tabCounter = counter(&window);
    tabRom = accountingLabel(&window);
    tabRam = accountingLabel(&window);
    auto* labels = new QVBoxLayout;
    labels->addWidget(tabRom);
    labels->addWidget(tabRam);
    bar->addLayout(labels);
    bar->addWidget(tabCounter);
    bar->addStretch(1);
    layout->addLayout(bar);

    grid = new QTableView(&window);
    model = std::make_unique<ui::library::RomGridModel>(entries, rowOrder);
    // A view does not take ownership of its model, so the composer keeps it in a unique_ptr.
    grid->setModel(model.get());
    layout->addWidget(grid, 1);

    strip = new QWidget(&window);
    auto* stripRow = new QHBoxLayout(strip);
    gauge = new ui::multirom::GradientGauge(strip);
    stripCounter = counter(strip);
    stripRom = accountingLabel(strip);
    stripRam = accountingLabel(strip);
    stripRow->addWidget(gauge, 1);
    stripRow->addWidget(stripCounter);
    stripRow->addWidget(stripRom);
    stripRow->addWidget(stripRam);
    layout->addWidget(strip);

    controller = new ui::multirom::ListGridController(list, grid, rowOrder);
    // Both places show the same figures, but the gauge exists only in the strip. The functions
    // capture "this", so the composer must stay where it was built.
    presenter = std::make_unique<ui::multirom::SpaceDisplayPresenter>(
        std::vector<ui::multirom::AccountingPlace>{
            {tabRom, tabRam, [this](int n) { tabCounter->display(n); }},
            {stripRom, stripRam, [this](int n) { stripCounter->display(n); }}},
        gauge);
    // Instead of locking real controls, the two functions count their calls, which the tests
    // compare.
    shareWarning = new ui::multirom::ShareWarningWindow(
        settings, &window, [this] { ++locks; }, [this] { ++unlocks; });
    // The children are listed along with the strip so that a drop on a label, the counter or the
    // gauge is taken too.
    stripTarget = new ui::multirom::SummaryStripDropTarget(
        list, {strip, gauge, stripCounter, stripRom, stripRam}, strip);
    // Comes last because it needs the controller, presenter and warning window to exist.
    ui::multirom::connectListViews(list, *controller, *presenter, *shareWarning);
    // Shows the figures of the still empty list, so the labels are filled before the first change.
    presenter->show(list.spaceDisplay());
}

// Runs before the members are destroyed and cuts all the list's signals, so that nothing it emits
// during teardown can reach a presenter or widget that is already gone.
TabComposer::~TabComposer() {
    QObject::disconnect(&list, nullptr, nullptr, nullptr);
}

// One unit is 32768 bytes, so 4 units give a file of 131072. The cartridge type follows from
// whether RAM is asked for. The rising seed gives successive games different content, and the file
// is named after the title, so titles should differ within one test.
QString TabComposer::writeGame(const QString& title, int units, quint8 ramSize, bool markEnd) {
    talvik::test::RomSpec spec;
    spec.title = title.toLatin1();
    spec.sizeBytes = units * 32768;
    spec.ramSize = ramSize;
    spec.cartType = ramSize ? 0x1B : 0x00;
    spec.seed = static_cast<quint8>(m_seed++);
    const QString path = dir.filePath(title + QStringLiteral(".gb"));
    talvik::test::writeFile(
        path, markEnd ? talvik::test::makeRomWithMarkedEnd(spec) : talvik::test::makeRom(spec));
    return path;
}

// Takes the same path as a real file, through CheckRomFile() and makeRowInfo(). The returned count
// is the new game's row number, which tests keep for later drops.
int TabComposer::addLibraryGame(const QString& title, int units, quint8 ramSize, bool markEnd) {
    const QString path = writeGame(title, units, ramSize, markEnd);
    const talvik::library::RomFileCheck check = talvik::library::CheckRomFile(path);
    talvik::library::AddLibraryRow(libraryRows,
                                   talvik::library::makeRowInfo(check.header, path, check.length),
                                   QLatin1Char('.'));
    return libraryRows.count();
}

QStringList TabComposer::titles() const {
    return talvik::test::titlesOf(entries);
}

// Adds library rows 1 to n in order, so in a list that starts empty the entry numbers match the
// library rows. Callers pass at most the number of games added before.
void TabComposer::fillList(int n) {
    for (int row = 1; row <= n; ++row) list.AddFromLibrary(row, true);
}

}  // namespace talvik::ui::multirom::test
