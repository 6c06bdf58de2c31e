/*
 * Draws the program's cartridge, link, logo, banner and toolbar pictures with QPainter in fixed
 * pixel coordinates. Each public function starts from a cleared canvas, paints back to front and
 * returns the result by value. The cartridge drawing is shared: the cartridge pictures and the
 * logo call it directly, and the banner scales down a finished cartridge picture. Nothing is
 * cached, so each call paints afresh.
 */
#include "ui/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace talvik::ui {

namespace {

const QColor kShell(0x9a, 0x9e, 0xa8);
const QColor kShellDark(0x5c, 0x60, 0x6a);
const QColor kLabelBlue(0x1e, 0x4f, 0xa0);
const QColor kLime(0x32, 0xcd, 0x32);

QPainterPath cartridgeOutline(const QRectF& r) {
    // A cartridge seen from the front: square top, one cut corner at the bottom right.
    QPainterPath path;
    // The cut scales with the width: for the 56 wide body at (4, 2) it is 10.08, so the slanted
    // edge runs from (60, 59.92) to (49.92, 70).
    const qreal cut = r.width() * 0.18;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - cut);
    path.lineTo(r.right() - cut, r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    return path;
}

// Changes the painter's pen, brush, font and antialiasing without restoring them, so a caller that
// goes on painting has to set its own.
void drawCartridge(QPainter& p, const QRectF& r, const QColor& label, const QString& caption) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kShellDark, 1.5));
    p.setBrush(kShell);
    p.drawPath(cartridgeOutline(r));
    // Grip ridges along the top edge.
    p.setPen(QPen(kShellDark, 1));
    // The ridges keep a fixed spacing of three pixels whatever the size of r. The label is painted
    // after them and covers those it reaches: in the logo they lie at y 8, 11 and 14 while the
    // label starts at 10, so only the first stays visible.
    for (int i = 1; i <= 3; ++i) {
        const qreal y = r.top() + i * 3.0;
        p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
    }
    const QRectF labelRect(r.left() + r.width() * 0.12, r.top() + r.height() * 0.2,
                           r.width() * 0.76, r.height() * 0.55);
    p.setPen(Qt::NoPen);
    p.setBrush(label);
    p.drawRoundedRect(labelRect, 3, 3);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    // Captions of up to three characters, such as "64M", get 13 pixels; longer ones drop to 10 to
    // fit the label's width.
    font.setPixelSize(caption.size() > 3 ? 10 : 13);
    p.setFont(font);
    p.drawText(labelRect, Qt::AlignCenter, caption);
}

QPixmap blank(int w, int h) {
    QPixmap pixmap(w, h);
    // A new QPixmap has undefined contents, so it must be filled before painting; the transparent
    // fill also lets the background show around the shapes.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

}  // namespace

QPixmap cartridgePicture(CartPicture kind) {
    QPixmap pixmap = blank(64, 72);
    QPainter p(&pixmap);
    // Leaves a margin of four pixels at the sides and two above and below, which takes up the half
    // of the 1.5 wide outline that falls outside the body.
    const QRectF body(4, 2, 56, 68);
    switch (kind) {
        case CartPicture::Plain:
            drawCartridge(p, body, kShellDark, QStringLiteral("GB"));
            break;
        case CartPicture::Flash4:
            drawCartridge(p, body, QColor(0x2e, 0x8b, 0x57), QStringLiteral("4M"));
            break;
        case CartPicture::Flash16:
            drawCartridge(p, body, kLabelBlue, QStringLiteral("16M"));
            break;
        case CartPicture::Flash64:
            drawCartridge(p, body, QColor(0xb0, 0x30, 0x30), QStringLiteral("64M"));
            break;
    }
    return pixmap;
}

QPixmap linkPicture(bool connected) {
    QPixmap pixmap = blank(32, 24);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A parallel-port plug; green when the programmer answers, grey and cut when it does not.
    const QColor body = connected ? QColor(0x20, 0x90, 0x30) : QColor(0x80, 0x80, 0x80);
    p.setPen(QPen(body.darker(), 1));
    p.setBrush(body);
    QPolygonF plug;
    plug << QPointF(4, 5) << QPointF(22, 5) << QPointF(19, 19) << QPointF(7, 19);
    p.drawPolygon(plug);
    p.setPen(QPen(Qt::white, 1.2));
    // Two staggered rows of contacts: four from x 8 to 17.9, then three starting 1.6 further
    // right, so that each sits about midway between two of the upper ones.
    for (int i = 0; i < 4; ++i) p.drawPoint(QPointF(8 + i * 3.3, 10));
    for (int i = 0; i < 3; ++i) p.drawPoint(QPointF(9.6 + i * 3.3, 14));
    p.setPen(QPen(body, 2.5));
    if (connected) {
        p.drawLine(QPointF(22, 12), QPointF(31, 12));
    } else {
        // QPen's default square caps lengthen each end by half the 2.5 pen width, so the break
        // between 25 and 28 looks narrower than it is written. Shrinking it to 2.5 or less would
        // close the gap and make the cable look whole.
        p.drawLine(QPointF(22, 12), QPointF(25, 12));
        p.drawLine(QPointF(28, 12), QPointF(31, 12));
    }
    return pixmap;
}

QPixmap logoPicture() {
    QPixmap pixmap = blank(48, 48);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 48, 48);
    gradient.setColorAt(0, QColor(0x40, 0x70, 0xd0));
    gradient.setColorAt(1, QColor(0x10, 0x20, 0x60));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
    // The empty caption leaves the label blank. The cartridge ends at y 30, just above the
    // lettering that starts at 32.
    drawCartridge(p, QRectF(14, 5, 20, 25), kLime.darker(140), QString());
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(11);
    p.setFont(font);
    p.drawText(QRectF(2, 32, 44, 12), Qt::AlignCenter, QStringLiteral("TLV"));
    return pixmap;
}

QImage bannerPicture(bool filled) {
    QImage image(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling the 64 by 72 picture to a height of 52 makes it about 46 wide, so it ends near x 60
    // and stays clear of the text column at 72.
    p.drawPixmap(
        14, 6, cartridgePicture(CartPicture::Flash64).scaledToHeight(52, Qt::SmoothTransformation));
    QFont title = p.font();
    title.setBold(true);
    title.setPixelSize(30);
    p.setFont(title);
    p.setPen(kLime);
    p.drawText(QRect(72, 4, 300, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TALVIK"));
    QFont small = p.font();
    // The painter's font is still the bold title font here, so the weight has to be switched off
    // again.
    small.setBold(false);
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawText(QRect(72, 38, 540, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Reading the ROM library, please wait ..."));
    const QRect bar(72, 60, 540, 9);
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(QColor(0x10, 0x10, 0x10));
    p.drawRect(bar);
    // The two versions differ in this step alone, so they line up pixel for pixel.
    if (filled) {
        QLinearGradient gradient(bar.topLeft(), bar.topRight());
        gradient.setColorAt(0, QColor(0x10, 0x60, 0x10));
        gradient.setColorAt(1, kLime);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        // The fill runs from (73, 61) to (612, 69), one pixel in from the left and top lines of
        // the frame so that it does not paint over them.
        p.drawRect(bar.adjusted(1, 1, 0, 0));
    }
    return image;
}

QIcon toolIcon(ToolGlyph glyph) {
    QPixmap pixmap = blank(20, 20);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x30, 0x30, 0x30);
    const QColor folder(0xe0, 0xb0, 0x40);
    auto drawFolder = [&] {
        p.setPen(QPen(folder.darker(), 1));
        p.setBrush(folder);
        p.drawRect(QRectF(2, 6, 14, 10));
        p.drawRect(QRectF(2, 4, 6, 2));
    };
    // Draws a plus or minus centred on (15, 14), over the lower right corner of the glyph. It has
    // to come after the base shape, which would otherwise cover it.
    auto drawSign = [&](bool plus, const QColor& colour) {
        p.setPen(QPen(colour, 2.2));
        p.drawLine(QPointF(11, 14), QPointF(19, 14));
        if (plus) p.drawLine(QPointF(15, 10), QPointF(15, 18));
    };
    auto drawChip = [&](const QColor& colour) {
        p.setPen(QPen(ink, 1));
        p.setBrush(colour);
        p.drawRect(QRectF(4, 3, 12, 14));
        for (int i = 0; i < 4; ++i) {
            p.drawLine(QPointF(2, 5 + i * 3.3), QPointF(4, 5 + i * 3.3));
            p.drawLine(QPointF(16, 5 + i * 3.3), QPointF(18, 5 + i * 3.3));
        }
    };
    auto drawArrow = [&](bool right) {
        p.setPen(QPen(QColor(0x20, 0x60, 0xc0), 2));
        // The head is drawn back from the end point, so tip has the opposite sign to the
        // direction: pointing right, the line ends at 17 and the head's strokes reach back to 13;
        // pointing left, they are 3 and 7.
        const qreal from = right ? 3 : 17, to = right ? 17 : 3, tip = right ? -4 : 4;
        p.drawLine(QPointF(from, 10), QPointF(to, 10));
        p.drawLine(QPointF(to, 10), QPointF(to + tip, 6));
        p.drawLine(QPointF(to, 10), QPointF(to + tip, 14));
    };
    // There is no default case: a new ToolGlyph without a case here yields a fully transparent
    // icon.
    switch (glyph) {
        case ToolGlyph::Open:
            drawFolder();
            break;
        case ToolGlyph::Save:
            p.setPen(QPen(ink, 1));
            p.setBrush(QColor(0x40, 0x60, 0xa0));
            p.drawRect(QRectF(3, 3, 14, 14));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(6, 3, 8, 5));
            break;
        case ToolGlyph::Remove:
            p.setPen(QPen(ink, 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3, 2, 10, 14));
            drawSign(false, QColor(0xc0, 0x20, 0x20));
            break;
        case ToolGlyph::Clear:
            p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2.5));
            p.drawLine(QPointF(4, 4), QPointF(16, 16));
            p.drawLine(QPointF(16, 4), QPointF(4, 16));
            break;
        case ToolGlyph::Build:
            // The chip goes first, since it sets its own pen and its filled body would hide the
            // lime bar.
            drawChip(QColor(0x50, 0x50, 0x50));
            p.setPen(QPen(kLime, 2));
            p.drawLine(QPointF(10, 6), QPointF(10, 14));
            break;
        case ToolGlyph::Flash:
            p.setPen(QPen(QColor(0xa0, 0x70, 0x00), 1));
            p.setBrush(QColor(0xff, 0xd0, 0x20));
            p.drawPolygon(QPolygonF({QPointF(12, 1), QPointF(4, 11), QPointF(9, 11), QPointF(7, 19),
                                     QPointF(16, 8), QPointF(11, 8)}));
            break;
        case ToolGlyph::AddPatch:
            drawChip(QColor(0x90, 0x90, 0x90));
            drawSign(true, QColor(0x20, 0x90, 0x20));
            break;
        case ToolGlyph::DeletePatch:
            drawChip(QColor(0x90, 0x90, 0x90));
            drawSign(false, QColor(0xc0, 0x20, 0x20));
            break;
        case ToolGlyph::AddFolder:
            drawFolder();
            drawSign(true, QColor(0x20, 0x90, 0x20));
            break;
        case ToolGlyph::RemoveFolder:
            drawFolder();
            drawSign(false, QColor(0xc0, 0x20, 0x20));
            break;
        case ToolGlyph::SramToPc:
            drawArrow(true);
            break;
        case ToolGlyph::PcToSram:
            drawArrow(false);
            break;
        case ToolGlyph::Play:
            p.setPen(QPen(QColor(0x20, 0x70, 0x20), 1));
            p.setBrush(QColor(0x40, 0xb0, 0x40));
            p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(17, 10), QPointF(5, 17)}));
            break;
    }
    return QIcon(pixmap);
}

}  // namespace talvik::ui
