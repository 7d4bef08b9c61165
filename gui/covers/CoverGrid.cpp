/*
 * Paints the cover strip's visible cells and turns mouse input on them into strip calls. It reads
 * the strip's view (first column, count, selection), album list, cell side and fonts, and asks the
 * strip's cache for each cell's picture at the device pixel size. Presses, context menus, resizes
 * and hover hints are mapped to a column through coverColumnAt and handed back to the strip.
 */
#include "gui/covers/CoverGrid.h"

#include "core/views/FileInfoTexts.h"
#include "core/views/ViewTexts.h"
#include "gui/covers/CoverCache.h"
#include "gui/covers/CoverStrip.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QToolTip>

namespace vireo::covers {

namespace {
const QColor kShadowGrey(0x80, 0x80, 0x80);
const QColor kCaptionShadow(0x77, 0x77, 0x77, 0x77);
} // namespace

CoverGrid::CoverGrid(CoverStrip &strip) : QWidget(&strip), m_strip(strip)
{
    setObjectName(QStringLiteral("JacketListGrid"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The hint's background.
    setStyleSheet(QStringLiteral("QToolTip { background-color: #E2E2E2; color: black; }"));
}

QRect CoverGrid::cellRect(int column) const
{
    const views::StripView &v = m_strip.m_view;
    const int side = m_strip.cellSide();
    // Columns before the first visible one or past the list get an empty rect.
    if (column < v.first || column >= v.count)
        return QRect();
    const int x = (column - v.first) * side;
    // Example: side 100, first 3, column 5 gives x 200. A cell that starts at or beyond the
    // widget's right edge gets an empty rect.
    return x < width() ? QRect(x, 0, side, side) : QRect();
}

void CoverGrid::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::black);
    const views::StripView &v = m_strip.m_view;
    // With no albums, the widget is only filled black.
    if (m_strip.m_list.empty())
        return;
    const int side = m_strip.cellSide();
    // The painted device's ratio: a high-density screen (or a picture rendered
    // at a ratio) gets covers decoded at its own pixel size.
    // (The engine's device is the real target, also when painting is redirected.)
    const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : p.device();
    const qreal dpr = target ? target->devicePixelRatioF() : devicePixelRatioF();
    // Cells are laid left to right from the first visible column; only those meeting the dirty
    // rect are painted, and each painted cell may make the cache read and decode.
    for (int c = v.first, x = 0; c < v.count && x < width(); ++c, x += side) {
        if (event->rect().intersects(QRect(x, 0, side, side)))
            paintCell(p, c, x, dpr);
    }
}

void CoverGrid::paintCell(QPainter &p, int column, int x, qreal dpr)
{
    const int side = m_strip.cellSide();
    const views::AlbumEntry &entry = m_strip.m_list[size_t(column)];
    // save and restore undo the translation and clip, so the next cell starts from the widget's
    // origin.
    p.save();
    p.translate(x, 0);
    p.setClipRect(0, 0, side, side);
    p.fillRect(0, 0, side, side, Qt::black);
    // The selected column gets a different picture rect from coverPictureRect.
    const QRect picture = views::coverPictureRect(side, column == m_strip.m_view.selected);
    p.fillRect(views::coverShadowRect(picture), kShadowGrey);

    CoverCache::Cover cover;
    // A cell without node data keeps the default Cover and is drawn without a picture.
    if (entry.data) {
        // Decoded at the cell's size in device pixels, so a high-density
        // screen gets a sharp picture.
        const int px = qRound(side * dpr);
        cover = m_strip.m_cache.cover(*entry.data, QSize(px, px));
    }
    p.setFont(m_strip.cellFont());
    const QPoint caption = views::coverCaptionPosition(side, m_strip.captionFontHeight());
    const QFontMetrics metrics(m_strip.cellFont());
    const int lineHeight = metrics.height();
    // A name longer than the cell ends in "…" inside it, clear of the next cell.
    const int room = side - 2 * caption.x() - views::kCaptionShadowOffset.x();
    const QString name = metrics.elidedText(views::albumCaption(entry.Name), Qt::ElideRight, std::max(0, room));
    auto drawName = [&](QPoint at, const QColor &colour) {
        p.setPen(colour);
        p.drawText(QRect(at, QSize(room, lineHeight)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
    };
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (cover.state == CoverCache::State::Picture) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(picture), cover.image);
    } else {
        // A damaged cover shows the no-image text over the shadow; a cell with no cover shows the
        // shadow and the name.
        if (cover.state == CoverCache::State::Damaged) {
            p.setPen(Qt::white);
            p.drawText(picture, Qt::AlignCenter | Qt::TextWordWrap, views::kNoImage);
        }
        drawName(caption, Qt::white);
    }
    // When names are shown, a translucent copy is drawn at the shadow offset first and the white
    // name over it.
    if (m_strip.showAlbumNames()) {
        drawName(caption + views::kCaptionShadowOffset, kCaptionShadow);
        drawName(caption, Qt::white);
    }
    p.restore();
}

void CoverGrid::mousePressEvent(QMouseEvent *event)
{
    const int column = views::coverColumnAt(m_strip.m_view, int(event->position().x()),
                                            m_strip.cellSide());
    // A press outside every cell is ignored; the flag tells the strip whether it was the left
    // button.
    if (column >= 0)
        m_strip.cellPressed(column, event->button() == Qt::LeftButton);
    QWidget::mousePressEvent(event);
}

void CoverGrid::contextMenuEvent(QContextMenuEvent *event)
{
    m_strip.popupMenu()->popup(event->globalPos());
}

void CoverGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_strip.gridResized();
}

bool CoverGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int column = views::coverColumnAt(m_strip.m_view, help->pos().x(), m_strip.cellSide());
        // Outside a cell, or below its height, any hint is hidden and the event is still taken as
        // handled.
        if (column < 0 || help->pos().y() >= m_strip.cellSide()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        const views::AlbumEntry &e = m_strip.m_list[size_t(column)];
        // A compilation's key only numbers its group: the hint names the node.
        QString artist = e.data ? views::artistCaption(e.data->Artist) : QString();
        if (artist.startsWith(views::kCompilationKeyPrefix))
            artist = views::kCompilationNode;
        const QString text = views::albumCaption(e.Name) + u'\n' + artist;
        // Bound to the cell, so the next cell brings a new hint.
        QToolTip::showText(help->globalPos() + QPoint(0, 18), text, this, cellRect(column));
        return true;
    }
    return QWidget::event(event);
}

} // namespace vireo::covers
