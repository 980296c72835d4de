/*
 * Zooms and pans the map and reports clicks on its boxes. Wheel, keys and buttons all end in
 * ZoomBy, which limits the scale, keeps one point in place and calls FollowZoom to switch the
 * scene between its near and far drawing. Code that sets the transform by another way must call
 * FollowZoom itself.
 */
#include "editor/RoomMapView.h"

#include "editor/RoomMapScene.h"

#include <QGraphicsItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

RoomMapView::RoomMapView(QWidget* parent) : QGraphicsView(parent)
{
    setDragMode(QGraphicsView::ScrollHandDrag);
    setRenderHint(QPainter::Antialiasing, true);
    // ZoomBy moves the scroll bars itself; an anchor of Qt's would shift the view a second time.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setBackgroundBrush(QColor(0xfb, 0xfb, 0xf6));
    setFocusPolicy(Qt::StrongFocus);
}

double RoomMapView::Zoom() const
{
    // The scale is the same in both directions, so one element of the matrix tells it.
    return transform().m11();
}

void RoomMapView::SetZoom(double zoom)
{
    ZoomBy(zoom / Zoom(), viewport()->rect().center());
}

void RoomMapView::ZoomBy(double factor, QPoint anchor)
{
    // The factor is worked out again from the limited target: at zoom 3.8 a factor of 1.25 would
    // give 4.75, so the target is 4 and the factor about 1.053.
    const double target = std::clamp(Zoom() * factor, Smallest, Largest);
    factor = target / Zoom();
    if (std::abs(factor - 1) < 1e-9)
        return;
    // Must be taken before scale, while the old transform still holds.
    const QPointF fixed = mapToScene(anchor);
    scale(factor, factor);
    FollowZoom();
    // The point that was under the anchor goes back under it.
    const QPointF moved = mapFromScene(fixed) - QPointF(anchor);
    // If the point went from 300 to 360, moved is 60 and scrolling 60 further brings it back, as
    // far as the bar's range allows.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(moved.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(moved.y())));
}

void RoomMapView::FollowZoom()
{
    // Far out, thousands of one-pixel lines: smoothing them doubled the time of a repaint.
    setRenderHint(QPainter::Antialiasing, Zoom() >= RoomMapScene::FarBelow);
    if (auto* map = qobject_cast<RoomMapScene*>(scene()))
        map->SetFar(Zoom() < RoomMapScene::FarBelow);
}

void RoomMapView::ZoomIn()
{
    ZoomBy(1.25, viewport()->rect().center());
}

void RoomMapView::ZoomOut()
{
    ZoomBy(1 / 1.25, viewport()->rect().center());
}

void RoomMapView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // A usual wheel notch is 120, one step; finer wheels give fractions. Two notches zoom by 1.15
    // squared, about 1.32.
    const double steps = event->angleDelta().y() / 120.0;
    ZoomBy(std::pow(1.15, steps), event->position().toPoint());
    event->accept();
}

void RoomMapView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
    // The plus sign shares this key on many keyboards, so it works without Shift.
    case Qt::Key_Equal:
        ZoomIn();
        return;
    case Qt::Key_Minus:
        ZoomOut();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void RoomMapView::mousePressEvent(QMouseEvent* event)
{
    PressedAt = event->pos();
    QGraphicsView::mousePressEvent(event);
}

void RoomMapView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    // A hand may tremble a little in a click: 2 right and 2 down still counts, 3 and 2 is a drag.
    if (event->button() != Qt::LeftButton || (event->pos() - PressedAt).manhattanLength() > 4 || !BoxClicked)
        return;
    // Topmost first and visible items only, so far out just the current box can be hit.
    for (QGraphicsItem* item : items(event->pos()))
        if (item->data(MapItemKind).toInt() == MapBoxItem) {
            BoxClicked(item->data(MapItemIndex).toInt());
            return;
        }
}
