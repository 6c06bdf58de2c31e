#include "ui/LowerPane.h"

#include "ui/FittingLabel.h"
#include "ui/GridSetup.h"
#include "ui/HeaderOnlyModel.h"
#include "ui/LedCounter.h"
#include "ui/PageSetup.h"
#include "ui/Pictures.h"
#include "ui/multirom/GradientGauge.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace talvik::ui {

namespace {

QLabel* spaceLabel(QWidget* parent, const char* name) {
    auto* label = new FittingLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A lower tab set only just tall enough for its tabs would squeeze a toolbar's buttons and two
// label lines into each other; at its own height the bar is cut off at the bottom instead.
void keepHeight(QWidget* bar) {
    bar->setFixedHeight(bar->sizeHint().height());
}

QWidget* multiRomPage(LowerTabs& t, QWidget* parent) {
    const auto [page, layout] = makePaddedPage(parent, "MultiRomPage");
    const auto [bar, row] = makeToolbarRow(page, "MultiRomToolbar");
    t.loadList =
        toolButton(bar, "LoadListButton", ToolGlyph::Open, QStringLiteral("Load MultiROM-list."));
    t.saveList =
        toolButton(bar, "SaveListButton", ToolGlyph::Save, QStringLiteral("Save MultiROM-List"));
    t.deleteFromList = toolButton(bar, "DeleteFromListButton", ToolGlyph::Remove,
                                  QStringLiteral("Delete File from list."));
    t.clearList =
        toolButton(bar, "ClearListButton", ToolGlyph::Clear, QStringLiteral("Clear list."));
    t.buildImage = toolButton(bar, "BuildImageButton", ToolGlyph::Build,
                              QStringLiteral("Build MultiROM and save it to disk."));
    t.flashMultiRom =
        toolButton(bar, "FlashMultiRomButton", ToolGlyph::Flash, QStringLiteral("Flash MultiROM"));
    t.playMultiRom = toolButton(bar, "PlayMultiRomButton", ToolGlyph::Play,
                                QStringLiteral("Play MultiROM in the built-in Game Boy."));
    // Seven buttons, the two space lines and the counter share the narrowest window: the buttons
    // sit close together, as in a toolbar, so the space lines keep a readable size.
    row->setSpacing(2);
    for (QToolButton* b : {t.loadList, t.saveList, t.deleteFromList, t.clearList, t.buildImage,
                           t.flashMultiRom, t.playMultiRom})
        row->addWidget(b);
    row->addSpacing(6);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(0);
    t.spaceLabel = spaceLabel(bar, "SpaceLabel");
    t.sramLabel = spaceLabel(bar, "SramSpaceLabel");
    labels->addWidget(t.spaceLabel);
    labels->addWidget(t.sramLabel);
    row->addLayout(labels, 1);
    t.gameCounter = new LedCounter(3, bar);
    t.gameCounter->setObjectName(QStringLiteral("GameCounter"));
    t.gameCounter->setToolTip(QStringLiteral("Games in the MultiROM list"));
    row->addWidget(t.gameCounter);
    keepHeight(bar);
    layout->addWidget(bar);
    t.multiRomGrid = makeGrid(page, "StringGrid1", romGridTitles(), false, 18);
    layout->addWidget(t.multiRomGrid, 1);
    return page;
}

QWidget* patchesPage(LowerTabs& t, QWidget* parent) {
    const auto [page, layout] = makePaddedPage(parent, "PatchesPage");
    const auto [bar, row] = makeToolbarRow(page, "PatchesToolbar");
    t.addPatch =
        toolButton(bar, "AddPatchButton", ToolGlyph::AddPatch, QStringLiteral("Add new patch"));
    t.deletePatch = toolButton(bar, "DeletePatchButton", ToolGlyph::DeletePatch,
                               QStringLiteral("Delete selected patch"));
    t.flashFromPatches = toolButton(bar, "PatchesFlashMultiRomButton", ToolGlyph::Flash,
                                    QStringLiteral("Flash MultiROM"));
    row->addWidget(t.addPatch);
    row->addWidget(t.deletePatch);
    row->addWidget(t.flashFromPatches);
    row->addStretch(1);
    keepHeight(bar);
    layout->addWidget(bar);
    // The patch editor moves in here.
    t.patchEditorArea = new QFrame(page);
    t.patchEditorArea->setObjectName(QStringLiteral("PatchEditorArea"));
    static_cast<QFrame*>(t.patchEditorArea)->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(t.patchEditorArea, 1);
    return page;
}

}  // namespace

LowerTabs buildLowerTabs(QWidget* parent) {
    LowerTabs t;
    t.tabs = new QTabWidget(parent);
    t.tabs->setObjectName(QStringLiteral("LowerTabs"));
    t.multiRomPage = multiRomPage(t, t.tabs);
    t.patchesPage = patchesPage(t, t.tabs);
    t.tabs->addTab(t.multiRomPage, QStringLiteral("MultiROM"));
    t.tabs->addTab(t.patchesPage, QStringLiteral("Patches"));
    return t;
}

CompactStrip buildCompactStrip(QWidget* parent) {
    CompactStrip s;
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("CompactStrip"));
    frame->setFrameShape(QFrame::StyledPanel);
    s.root = frame;
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(3, 1, 3, 1);
    s.spaceGauge = new multirom::GradientGauge(frame);
    s.spaceGauge->setObjectName(QStringLiteral("CompactSpaceGauge"));
    s.spaceGauge->setFixedHeight(14);
    // The labels' texts are wide: in a narrow window the gauge gives up width first, down to a
    // size where it still shows how full the cartridge is.
    s.spaceGauge->setMinimumWidth(40);
    s.spaceGauge->setMaximumWidth(120);
    s.spaceGauge->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    s.flashMultiRom =
        toolButton(frame, "CompactFlashMultiRomButton", ToolGlyph::Flash,
                   QStringLiteral("Flash MultiROM"), QStringLiteral("Flash MultiROM"));
    s.flashMultiRom->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    s.gameCounter = new LedCounter(3, frame);
    s.gameCounter->setObjectName(QStringLiteral("CompactGameCounter"));
    s.spaceLabel = spaceLabel(frame, "CompactSpaceLabel");
    s.sramLabel = spaceLabel(frame, "CompactSramSpaceLabel");
    row->addWidget(s.spaceGauge);
    row->addWidget(s.flashMultiRom);
    row->addWidget(s.gameCounter);
    // One above the other, as on the tab: side by side the "too much" ends are cut off.
    auto* labels = new QVBoxLayout;
    labels->setSpacing(0);
    labels->addWidget(s.spaceLabel);
    labels->addWidget(s.sramLabel);
    row->addLayout(labels, 1);
    return s;
}

}  // namespace talvik::ui
