#include "ui/link/CartPanelPainter.h"

#include "ui/link/JobRateText.h"

#include <QBoxLayout>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <algorithm>

namespace talvik::ui::link {

namespace {

const QString kIdleTitle = QStringLiteral("TALVIK");

}  // namespace

CartPanelPainter::CartPanelPainter(const CartPanelWidgets& widgets) : m_widgets(widgets) {
    auto smallLabel = [&](const char* name) {
        auto* label = new QLabel(m_widgets.group);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        label->setFont(small);
        label->hide();
        return label;
    };
    m_rateLabel = smallLabel("JobRateLabel");
    m_unitsLabel = smallLabel("JobUnitsLabel");
    // Three counts are wider than the panel: they take two lines, room kept for both.
    m_unitsLabel->setWordWrap(true);
    m_unitsLabel->setMinimumHeight(2 * m_unitsLabel->fontMetrics().lineSpacing());
    m_incompleteLabel =
        new QLabel(QLatin1String(talvik::link::kCartIncompleteText), m_widgets.group);
    m_incompleteLabel->setObjectName(QStringLiteral("CartIncompleteLabel"));
    m_incompleteLabel->setAlignment(Qt::AlignCenter);
    m_incompleteLabel->setWordWrap(true);
    m_incompleteLabel->setStyleSheet(
        QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    m_incompleteLabel->hide();
    m_virtualLabel = smallLabel("VirtualCartridgeLabel");
    m_virtualLabel->setStyleSheet(QStringLiteral(
        "QLabel { color: #1a1a1a; background: #ffd980; border: 1px solid #c08000; }"));
    if (auto* box = qobject_cast<QBoxLayout*>(m_widgets.group->layout())) {
        int below = box->indexOf(m_widgets.statusLabel);
        if (below < 0) below = box->count() - 1;
        // The warning right under the status that ended the broken-off job, above the rooms
        // the job's figures keep.
        for (QLabel* label : {m_incompleteLabel, m_rateLabel, m_unitsLabel})
            box->insertWidget(++below, label);
        // Right under the port label's row, which holds no widget of its own in the layout.
        const int gauge = box->indexOf(m_widgets.gauge);
        box->insertWidget(gauge < 0 ? box->count() : gauge, m_virtualLabel);
    }

    // Hidden pictures and labels keep their room, so the group and the buttons below it do not
    // jump when a cartridge is pulled or a job starts.
    for (QWidget* keepsRoom :
         {static_cast<QWidget*>(m_widgets.cartPictures),
          static_cast<QWidget*>(m_widgets.statusLabel), static_cast<QWidget*>(m_rateLabel),
          static_cast<QWidget*>(m_unitsLabel)}) {
        QSizePolicy policy = keepsRoom->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        keepsRoom->setSizePolicy(policy);
    }

    // The percentage sits in the middle of the bar, light on the dark track and green chunk.
    m_widgets.gauge->setAlignment(Qt::AlignCenter);
    m_widgets.gauge->setStyleSheet(m_widgets.gauge->styleSheet() +
                                   QStringLiteral("QProgressBar { color: #f4f4f4; }"));
}

void CartPanelPainter::cartPanelChanged(const talvik::link::CartPanel& panel) {
    m_widgets.linkIcon->setPixmap(panel.linkLit ? m_widgets.linkLit : m_widgets.linkDark);
    m_widgets.portLabel->setText(panel.portLabel);
    paintPictures(panel);
    paintGauge(panel);
    m_widgets.statusLabel->setText(panel.statusLabel);
    m_widgets.statusLabel->setVisible(panel.statusLabelShown);
    paintNotes(panel);
    paintTitle(panel);
}

void CartPanelPainter::paintNotes(const talvik::link::CartPanel& panel) {
    m_incompleteLabel->setVisible(panel.cartIncomplete);
    const QString dir = QDir::toNativeSeparators(panel.virtualCartridge);
    m_virtualLabel->setVisible(!dir.isEmpty());
    if (dir.isEmpty()) return;
    // The whole folder would widen the column; its end is what tells one folder from another.
    // The label spans the group inside the layout's margins, less its border and some air.
    const QLayout* layout = m_widgets.group->layout();
    const QMargins margins = layout ? layout->contentsMargins() : QMargins();
    const int room = m_widgets.group->contentsRect().width() - margins.left() - margins.right() - 6;
    const QString shown =
        m_virtualLabel->fontMetrics().elidedText(dir, Qt::ElideLeft, std::max(room, 120));
    m_virtualLabel->setText(QStringLiteral("Virtual cartridge\n") + shown);
    m_virtualLabel->setToolTip(QStringLiteral("No X-Changer: the cartridge is simulated and kept "
                                              "in ") +
                               dir);
}

void CartPanelPainter::paintPictures(const talvik::link::CartPanel& panel) {
    // At most one picture is meant to be shown; should the link ever report two, the larger
    // flash card wins, as it is the one identified last.
    int page = -1;
    if (panel.plainCartShown) page = static_cast<int>(CartPage::Plain);
    if (panel.flash4Shown) page = static_cast<int>(CartPage::Flash4);
    if (panel.flash16Shown) page = static_cast<int>(CartPage::Flash16);
    if (panel.flash64Shown) page = static_cast<int>(CartPage::Flash64);
    if (page >= 0) m_widgets.cartPictures->setCurrentIndex(page);
    m_widgets.cartPictures->setVisible(page >= 0);
}

void CartPanelPainter::paintGauge(const talvik::link::CartPanel& panel) {
    QProgressBar* gauge = m_widgets.gauge;
    const int maximum = std::max(panel.gaugeMinimum, panel.gaugeMaximum);
    gauge->setRange(panel.gaugeMinimum, maximum);
    gauge->setValue(std::clamp(panel.gaugePosition, panel.gaugeMinimum, maximum));
    gauge->setFormat(panel.gaugeCaption);
    gauge->setTextVisible(!panel.gaugeCaption.isEmpty());

    const QString rate =
        panel.gaugeHintShown ? jobRateText(panel.bytesPerSecond, panel.secondsLeft) : QString();
    QString hint;
    if (panel.gaugeHintShown) hint = QLatin1String(talvik::link::kGaugeHint);
    if (!rate.isEmpty()) hint += QLatin1Char('\n') + rate;
    gauge->setToolTip(hint);
    m_rateLabel->setText(rate);
    m_rateLabel->setVisible(!rate.isEmpty());

    const QString units = panel.gaugeHintShown && panel.units
                              ? talvik::link::unitCountsText(*panel.units)
                              : QString();
    m_unitsLabel->setText(units);
    m_unitsLabel->setVisible(!units.isEmpty());
}

void CartPanelPainter::paintTitle(const talvik::link::CartPanel& panel) {
    QWidget* window = m_widgets.window;
    if (!window) return;
    const bool job = panel.windowTitle != kIdleTitle;
    const QString note = panel.virtualCartridge.isEmpty()
                             ? QString()
                             : QStringLiteral(" - virtual cartridge in ") +
                                   QDir::toNativeSeparators(panel.virtualCartridge);
    if (!m_titleOwned) {
        if (!job && note.isEmpty()) return;
        m_restingTitle = window->windowTitle();
        m_titleOwned = true;
    }
    window->setWindowTitle((job ? panel.windowTitle : m_restingTitle) + note);
    if (!job && note.isEmpty()) m_titleOwned = false;
}

}  // namespace talvik::ui::link
