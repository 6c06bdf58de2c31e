#include "ui/sram/SramStatusPane.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace talvik::sramui {

SramStatusPane::SramStatusPane(QLabel& label, sram::SramStatus& status)
    : QObject(&label), m_label(label), m_status(status) {
    m_label.setTextFormat(Qt::PlainText);
    m_label.setWordWrap(false);
    m_label.setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_label.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the analysis line and a transfer's line below it.
    const int frame = m_label.height() - m_label.contentsRect().height();
    m_label.setMinimumHeight(3 * QFontMetrics(m_label.font()).lineSpacing() + frame);
    m_label.installEventFilter(this);
    m_status.setSink(this);
    refresh();
}

SramStatusPane::~SramStatusPane() {
    m_status.setSink(nullptr);
}

void SramStatusPane::statusLineAppended(const QString&) {
    refresh();
}

void SramStatusPane::statusCleared() {
    refresh();
}

bool SramStatusPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_label &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        refresh();
    return QObject::eventFilter(watched, event);
}

void SramStatusPane::refresh() {
    const QFontMetrics metrics(m_label.font());
    const QRect room = m_label.contentsRect();
    const int fitting = std::max(1, room.height() / std::max(1, metrics.lineSpacing()));
    const QStringList& lines = m_status.lines();
    QStringList shown;
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - fitting); i < lines.size(); ++i)
        shown << metrics.elidedText(lines[i], Qt::ElideRight, std::max(1, room.width()));
    m_label.setText(shown.join(QLatin1Char('\n')));
}

}  // namespace talvik::sramui
