/*
 * Builds the column's widgets once, top to bottom, and hands back a struct of plain pointers to
 * those that change later. Nothing is connected here: the buttons and the gauge stay idle until
 * other code uses the pointers. The widgets belong to their Qt parents, up to the root.
 */
#include "ui/RightColumn.h"

#include "app/Version.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace talvik::ui {

namespace {

// The name becomes the object name, by which the widget can be found or styled. The expanding
// width makes the buttons fill the column.
QToolButton* flatButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(text);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QLabel* pictureLabel(QWidget* parent, const char* name, const QPixmap& pixmap) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(pixmap);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// The enum value is used directly as the page index, so the pages must be added in the order of
// CartPicture's values. A new picture needs a page at the matching place.
void RightColumn::showCartridge(CartPicture kind) const {
    cartPictures->setCurrentIndex(static_cast<int>(kind));
}

// Swaps only the icon; the text in portLabel beside it is left to the caller.
void RightColumn::showLink(bool connected) const {
    linkIcon->setPixmap(linkPicture(connected));
}

// The returned struct owns nothing: its pointers are good only as long as the root widget lives,
// and copies of it refer to the same widgets.
RightColumn buildRightColumn(QWidget* parent) {
    RightColumn c;
    c.root = new QWidget(parent);
    c.root->setObjectName(QStringLiteral("RightColumn"));
    c.root->setFixedWidth(kRightColumnWidth);
    auto* column = new QVBoxLayout(c.root);
    column->setContentsMargins(4, 4, 4, 4);

    c.doctorGb = new QGroupBox(QStringLiteral("Doctor GB"), c.root);
    c.doctorGb->setObjectName(QStringLiteral("DoctorGbGroup"));
    auto* group = new QVBoxLayout(c.doctorGb);
    c.cartPictures = new QStackedWidget(c.doctorGb);
    c.cartPictures->setObjectName(QStringLiteral("CartPictures"));
    // Page order follows CartPicture.
    c.cartPictures->addWidget(
        pictureLabel(c.cartPictures, "PlainCartPicture", cartridgePicture(CartPicture::Plain)));
    c.cartPictures->addWidget(
        pictureLabel(c.cartPictures, "Flash4Picture", cartridgePicture(CartPicture::Flash4)));
    c.cartPictures->addWidget(
        pictureLabel(c.cartPictures, "Flash16Picture", cartridgePicture(CartPicture::Flash16)));
    c.cartPictures->addWidget(
        pictureLabel(c.cartPictures, "Flash64Picture", cartridgePicture(CartPicture::Flash64)));
    // Fixed so that the rows below stay put whichever picture is shown.
    c.cartPictures->setFixedHeight(76);
    group->addWidget(c.cartPictures);

    // Made without a parent; addLayout() below hands it to the group's layout.
    auto* linkRow = new QHBoxLayout;
    // Starts as not connected, until showLink() is told otherwise.
    c.linkIcon = pictureLabel(c.doctorGb, "LinkIcon", linkPicture(false));
    c.portLabel = new QLabel(c.doctorGb);
    c.portLabel->setObjectName(QStringLiteral("PortLabel"));
    linkRow->addWidget(c.linkIcon);
    // The stretch of 1 gives the label the width the icon leaves over.
    linkRow->addWidget(c.portLabel, 1);
    group->addLayout(linkRow);

    c.gauge = new QProgressBar(c.doctorGb);
    c.gauge->setObjectName(QStringLiteral("FlashGauge"));
    // The gauge counts in percent, so values set later must lie between 0 and 100.
    c.gauge->setRange(0, 100);
    c.gauge->setValue(0);
    // The text has its own label under the bar.
    c.gauge->setTextVisible(false);
    c.gauge->setFixedHeight(14);
    c.gauge->setToolTip(QStringLiteral("Flashing ... Press CTRL-C to abort"));
    c.gauge->setStyleSheet(
        QStringLiteral("QProgressBar { border: 1px solid #606060; background: #202020; }"
                       "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                       " stop:0 #105010, stop:1 #40e040); }"));
    group->addWidget(c.gauge);
    c.progressLabel = new QLabel(c.doctorGb);
    c.progressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    c.progressLabel->setAlignment(Qt::AlignCenter);
    group->addWidget(c.progressLabel);
    column->addWidget(c.doctorGb);

    c.rescanSearchDirs =
        flatButton(c.root, "RescanSearchDirsButton", QStringLiteral("Rescan Searchdirs"));
    c.rescanIniFiles =
        flatButton(c.root, "RescanIniFilesButton", QStringLiteral("Rescan INI-files"));
    c.options = flatButton(c.root, "OptionsButton", QStringLiteral("Options"));
    column->addWidget(c.rescanSearchDirs);
    column->addWidget(c.rescanIniFiles);
    column->addWidget(c.options);
    // Takes up the spare height, which keeps the buttons at the top and pushes the logo and name
    // to the bottom.
    column->addStretch(1);

    // The logo and the name are not kept in the struct, as nothing here changes them after
    // building.
    auto* logo = pictureLabel(c.root, "Logo", logoPicture());
    auto* name = new QLabel(QStringLiteral("<b>TALVIK</b><br><small>") + QLatin1String(kVersion) +
                                QStringLiteral("</small>"),
                            c.root);
    name->setObjectName(QStringLiteral("ProgramName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(logo);
    column->addWidget(name);
    return c;
}

}  // namespace talvik::ui
