#include "ui/sram/SramStatusPane.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>
#include <algorithm>

namespace talvik::ui::sram {

namespace {

constexpr int kTextMargin = 2;

// A line as a memo shows it: broken at blanks where it can, anywhere in a long path otherwise.
QStringList wrapped(const QString& line, const QFont& font, int width) {
    QTextLayout layout(line, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList pieces;
    layout.beginLayout();
    for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
        piece.setLineWidth(width);
        pieces << line.mid(piece.textStart(), piece.textLength());
    }
    layout.endLayout();
    if (pieces.isEmpty()) pieces << QString();
    return pieces;
}

}  // namespace

SramStatusPane::SramStatusPane(QLabel& label, talvik::sram::SramStatus& status)
    : QObject(&label), m_label(label), m_status(status) {
    m_label.setTextFormat(Qt::PlainText);
    m_label.setWordWrap(false);
    m_label.setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_label.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The text keeps its gap to the frame through the margin alone: a framed label's own indent
    // would take room at the bottom that the count of shown rows does not know of.
    m_label.setIndent(0);
    m_label.setMargin(kTextMargin);
    // Room for three rows: the analysis line and a transfer's line below it, even when wrapped.
    const int frame = m_label.height() - m_label.contentsRect().height();
    m_label.setMinimumHeight(3 * QFontMetrics(m_label.font()).lineSpacing() + frame +
                             2 * kTextMargin);
    // The pane keeps that height whatever it shows, so the grid above does not jump.
    m_label.setSizePolicy(m_label.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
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
    const QRect room =
        m_label.contentsRect().adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin);
    const int fitting = std::max(1, room.height() / std::max(1, metrics.lineSpacing()));
    const QStringList& lines = m_status.lines();
    // The newest lines, wrapped, until the pane is full; a path that needs two rows keeps both.
    QStringList shown;
    for (qsizetype i = lines.size() - 1; i >= 0 && shown.size() < fitting; --i) {
        const QStringList rows = wrapped(lines[i], m_label.font(), std::max(1, room.width()));
        for (qsizetype r = rows.size() - 1; r >= 0 && shown.size() < fitting; --r)
            shown.prepend(rows[r]);
    }
    m_label.setText(shown.join(QLatin1Char('\n')));
}

}  // namespace talvik::ui::sram
