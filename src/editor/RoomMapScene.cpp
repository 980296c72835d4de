/*
 * Turns a laid-out map into graphics items: an item for each placed box, one layer that paints the
 * arrows, and one coarse item for the far view. Draw discards the old items, builds new ones from
 * the map, the sizes and the layout's places, and ends by setting which of them show. SetCurrent
 * and SetFar afterwards change just visibility and highlight, through the shared CurrentBox and
 * IsFar. Boxes, sizes, centres, arrows and lines are matched by index, so their order must agree.
 */
#include "editor/RoomMapScene.h"

#include "text/CodePage.h"

#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtMath>

namespace {

// Padding on each side of a name; it is part of the size the layout gets, so layout and drawing
// agree on it.
constexpr double PadX = 8;
constexpr double PadY = 5;
// Below this scale a name would be a smear of a few pixels: boxes are drawn without it.
constexpr double NamesFrom = 0.35;

// The scale the item is painted at: 1 at natural size, 0.5 when shrunk by half. It comes from the
// painter, so a picture rendered at a small scale drops the names by the same rule as the view.
double Detail(const QStyleOptionGraphicsItem* option, const QPainter* painter)
{
    return option->levelOfDetailFromTransform(painter->worldTransform());
}

// The far view of the whole map: arrows as plain lines, boxes as plain rectangles.
class Overview : public QGraphicsItem {
public:
    // Boxes that share a fill and a frame, drawn in one call with one pen and one brush.
    struct Style {
        QColor Fill, Frame;
        QVector<QRectF> Boxes;
    };
    QVector<QLineF> Lines, MissingLines;
    // Draw fills this in a fixed order: 0 plain, 1 missing, 2 code, 3 unreachable.
    std::vector<Style> Styles;
    // Set before the item joins the scene; changing it later would need prepareGeometryChange
    // first.
    QRectF Bounds;

    QRectF boundingRect() const override { return Bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setPen(QPen(QColor(0x30, 0x50, 0x90), 0));
        painter->drawLines(Lines);
        painter->setPen(QPen(QColor(0xc0, 0, 0), 0));
        painter->drawLines(MissingLines);
        for (const Style& s : Styles) {
            painter->setPen(QPen(s.Frame, 0));
            painter->setBrush(s.Fill);
            painter->drawRects(s.Boxes);
        }
    }
};

// One box at near scale. It keeps its own copy of the map's box, so a later Renew of the scene's
// map does not reach it.
class MapBox : public QGraphicsItem {
public:
    // The name is converted once here, not at each paint.
    MapBox(const RoomMap::Box& box, QRectF rect) : Box(box), Rect(rect), Name(Win1251ToQString(box.Name))
    {
        setData(MapItemKind, MapBoxItem);
        // Above the arrows, which stay at the default 0, and the far drawing at -1.
        setZValue(1);
    }
    // The start room's frame is 3 wide and so reaches 1.5 outside Rect; a smaller margin than that
    // would leave traces on repaint.
    QRectF boundingRect() const override { return Rect.adjusted(-2, -2, 2, 2); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override
    {
        QColor fill(0xff, 0xff, 0xff), frame(0x40, 0x40, 0x40), ink(Qt::black);
        Qt::PenStyle line = Qt::SolidLine;
        // Missing is tested before code, and code before unreachable. Draw picks the far view's
        // style in the same order, so a change here belongs there too.
        if (Box.Is == RoomMap::Kind::Missing) {
            fill = QColor(0xff, 0xd0, 0xd0);
            frame = ink = QColor(0xc0, 0, 0);
        } else if (Box.Is == RoomMap::Kind::Code) {
            fill = QColor(0xf4, 0xf4, 0xf4);
            line = Qt::DashLine;
        } else if (Box.Unreachable) {
            fill = QColor(0xe0, 0xe0, 0xe0);
            frame = ink = QColor(0x90, 0x90, 0x90);
        }
        // Just the fill changes: a current room that is unreachable keeps its grey frame and name.
        if (Current)
            fill = QColor(0xff, 0xf0, 0x60);
        QPen pen(frame, Box.Start ? 3 : 1, line);
        // The thick start frame scales with the map; the thin frames stay one pixel wide at every
        // zoom.
        pen.setCosmetic(!Box.Start);
        painter->setPen(pen);
        painter->setBrush(fill);
        painter->drawRect(Rect);
        if (Detail(option, painter) < NamesFrom)
            return;
        painter->setPen(ink);
        painter->setFont(RoomMapFont());
        painter->drawText(Rect, Qt::AlignCenter | Qt::TextSingleLine, Name);
    }
    bool Current = false;

private:
    RoomMap::Box Box;
    QRectF Rect;
    QString Name;
};

} // namespace

// Every arrow of the map, drawn by one item: thousands of arrow items made building the
// scene and taking it down cost more than the rest of it. A paint draws only the arrows
// that cross the part of the view to be repainted.
class RoomMapScene::ArrowLayer : public QGraphicsItem {
public:
    // Without this flag exposedRect would be the whole bounding rectangle, and paint could skip no
    // arrow.
    ArrowLayer() { setFlag(QGraphicsItem::ItemUsesExtendedStyleOption); }
    std::vector<RoomMapScene::DrawnArrow> Arrows;
    QRectF Bounds;

    QRectF boundingRect() const override { return Bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override
    {
        const QRectF exposed = option->exposedRect;
        // Two passes, so the pen is set twice rather than for each arrow, and arrows to missing
        // rooms lie on top.
        for (const bool missing : {false, true}) {
            const QColor colour = missing ? QColor(0xc0, 0, 0) : QColor(0x30, 0x50, 0x90);
            painter->setPen(QPen(colour, 0)); // cosmetic: one pixel at every scale
            for (const RoomMapScene::DrawnArrow& a : Arrows) {
                if (a.Missing != missing || !a.Bounds.intersects(exposed))
                    continue;
                // The brush left from the previous head would fill the area under a curve.
                painter->setBrush(Qt::NoBrush);
                if (a.Path.isEmpty())
                    painter->drawLine(a.Line);
                else
                    painter->drawPath(a.Path);
                painter->setBrush(colour);
                painter->drawPolygon(a.Head);
            }
        }
    }
};

namespace {

QPointF P(MapPoint p)
{
    return QPointF(p.X, p.Y);
}

// Where a line from inside a box towards outside leaves the box.
QPointF Leaving(const QRectF& box, QPointF inside, QPointF outside)
{
    // The smallest share of the way at which a side is reached. For a box from (0, 0) to (100,
    // 20), inside (50, 10) and outside (250, 10), d is (200, 0), t is 50 / 200 = 0.25 and the
    // result (100, 10). Starting at 1 keeps the result from passing the outside point; a zero d
    // divides by nothing and gives the inside point.
    const QPointF d = outside - inside;
    double t = 1;
    if (d.x() > 0)
        t = std::min(t, (box.right() - inside.x()) / d.x());
    if (d.x() < 0)
        t = std::min(t, (box.left() - inside.x()) / d.x());
    if (d.y() > 0)
        t = std::min(t, (box.bottom() - inside.y()) / d.y());
    if (d.y() < 0)
        t = std::min(t, (box.top() - inside.y()) / d.y());
    return inside + d * std::max(0.0, t);
}

// A triangle with its point at tip, 9 long and 7 wide, directed away from from. With tip (100, 10)
// and from (50, 10) the other corners are (91, 13.5) and (91, 6.5).
QPolygonF HeadAt(QPointF tip, QPointF from)
{
    QPointF d = tip - from;
    const double length = std::hypot(d.x(), d.y());
    // Two coinciding points give no direction, and dividing by their distance would give no usable
    // numbers; the head then points down.
    if (length < 1e-6)
        d = QPointF(0, 1);
    else
        d /= length;
    const QPointF n(-d.y(), d.x());
    constexpr double Long = 9, Wide = 3.5;
    return QPolygonF({tip, tip - d * Long + n * Wide, tip - d * Long - n * Wide});
}

} // namespace

QFont RoomMapFont()
{
    QFont font;
    font.setPointSizeF(9);
    return font;
}

std::vector<MapPoint> RoomMapBoxSizes(const RoomMap& map)
{
    const QFontMetricsF metrics(RoomMapFont());
    std::vector<MapPoint> sizes;
    sizes.reserve(map.Boxes.size());
    for (const RoomMap::Box& box : map.Boxes) {
        const double width = metrics.horizontalAdvance(Win1251ToQString(box.Name));
        // Very short names still get a box 24 + 16 = 40 wide, and a name 400 wide gets 320 + 16 =
        // 336.
        sizes.push_back({std::clamp(width, 24.0, 320.0) + 2 * PadX, metrics.height() + 2 * PadY});
    }
    return sizes;
}

RoomMapScene::RoomMapScene(QObject* parent) : QGraphicsScene(parent)
{
    setItemIndexMethod(QGraphicsScene::BspTreeIndex);
}

void RoomMapScene::Draw(const RoomMap& map, const RoomMapPlaces& places, const std::vector<MapPoint>& sizes)
{
    // This deletes the items, so the pointers to them are reset before anything can use them.
    clear();
    Whole = nullptr;
    Arrows = nullptr;
    Boxes.clear();
    CurrentBox = -1;
    Shown = map;
    std::vector<QRectF> rects(map.Boxes.size());
    // Stops at the shortest of the three lists. A box without a centre or size gets no item and
    // keeps an empty rectangle; no box before it is skipped, so an item's position in Boxes is its
    // index in the map.
    for (size_t k = 0; k < map.Boxes.size() && k < places.Centres.size() && k < sizes.size(); ++k) {
        const QPointF c = P(places.Centres[k]);
        rects[k] = QRectF(c.x() - sizes[k].X / 2, c.y() - sizes[k].Y / 2, sizes[k].X, sizes[k].Y);
        auto* item = new MapBox(map.Boxes[k], rects[k]);
        // The view reads this index back to tell which box was clicked.
        item->setData(MapItemIndex, int(k));
        addItem(item);
        Boxes << item;
    }
    auto* overview = new Overview;
    overview->Styles = {{QColor(0xff, 0xff, 0xff), QColor(0x40, 0x40, 0x40), {}},
                        {QColor(0xff, 0xd0, 0xd0), QColor(0xc0, 0, 0), {}},
                        {QColor(0xf4, 0xf4, 0xf4), QColor(0x40, 0x40, 0x40), {}},
                        {QColor(0xe0, 0xe0, 0xe0), QColor(0x90, 0x90, 0x90), {}}};
    for (size_t k = 0; k < rects.size(); ++k) {
        const RoomMap::Box& b = map.Boxes[k];
        const size_t style = b.Is == RoomMap::Kind::Missing ? 1 : b.Is == RoomMap::Kind::Code ? 2 : b.Unreachable ? 3 : 0;
        overview->Styles[style].Boxes << rects[k];
    }
    auto* layer = new ArrowLayer;
    layer->Arrows.reserve(map.Arrows.size());
    for (size_t k = 0; k < map.Arrows.size() && k < places.Lines.size(); ++k) {
        const RoomMap::Arrow& a = map.Arrows[k];
        // From and To are used unchecked, so they must be valid indices into the map's boxes.
        const QRectF& from = rects[size_t(a.From)];
        const QRectF& to = rects[size_t(a.To)];
        DrawnArrow drawn;
        const std::vector<MapPoint>& line = places.Lines[k];
        if (a.From == a.To) {
            // A room that links to itself: a loop on its right side.
            const QPointF start(from.right(), from.center().y() - from.height() / 4);
            // The loop spans the middle half of the side: on a box 20 high it leaves 5 above the
            // centre and returns 5 below.
            const QPointF end(from.right(), from.center().y() + from.height() / 4);
            drawn.Path.moveTo(start);
            drawn.Path.cubicTo(start + QPointF(24, -12), end + QPointF(24, 12), end);
            drawn.Line = QLineF(start, end);
            drawn.Head = HeadAt(end, end + QPointF(10, 4));
        } else if (line.size() >= 4 && places.Engine == "dot") {
            // The first point is the start, then each three are two control points and an end: 7
            // points make two curves.
            drawn.Path.moveTo(P(line[0]));
            for (size_t p = 1; p + 2 < line.size(); p += 3)
                drawn.Path.cubicTo(P(line[p]), P(line[p + 1]), P(line[p + 2]));
            drawn.Line = QLineF(P(line.front()), P(line.back()));
            // The head follows the curve's last control point. When that lies on the end itself it
            // gives no direction, so the point two before it is used.
            drawn.Head = HeadAt(P(line.back()), P(line[line.size() - 2]) == P(line.back()) ? P(line[line.size() - 4]) : P(line[line.size() - 2]));
        } else {
            // Straight, from box edge to box edge.
            drawn.Line = QLineF(Leaving(from, from.center(), to.center()), Leaving(to, to.center(), from.center()));
            drawn.Head = HeadAt(drawn.Line.p2(), drawn.Line.p1());
        }
        drawn.Missing = map.Boxes[size_t(a.To)].Is == RoomMap::Kind::Missing;
        const QRectF reach = drawn.Path.isEmpty() ? QRectF(drawn.Line.p1(), drawn.Line.p2()).normalized() : drawn.Path.boundingRect();
        // The head is wider than the line, so it must count too, or arrows at the edge of a
        // repaint would lose part of it.
        drawn.Bounds = reach.united(drawn.Head.boundingRect()).adjusted(-1, -1, 1, 1);
        layer->Bounds |= drawn.Bounds;
        (drawn.Missing ? overview->MissingLines : overview->Lines) << drawn.Line;
        layer->Arrows.push_back(std::move(drawn));
    }
    addItem(layer);
    Arrows = layer;
    // The layout's own area joined with what was really drawn, as loops and heads may reach beyond
    // it.
    const QRectF all = QRectF(0, 0, places.Width, places.Height).united(itemsBoundingRect());
    overview->Bounds = all;
    overview->setZValue(-1);
    addItem(overview);
    Whole = overview;
    // SetFar returns at once when nothing changes, but the new items are all visible still.
    // Flipping IsFar first makes it apply the state to them.
    const bool far = IsFar;
    IsFar = !far;
    SetFar(far);
    setSceneRect(all.adjusted(-20, -20, 20, 20));
}

int RoomMapScene::ArrowCount() const
{
    return Arrows ? int(Arrows->Arrows.size()) : 0;
}

// Needs a drawing and an index from 0 to ArrowCount() - 1; neither is checked.
const RoomMapScene::DrawnArrow& RoomMapScene::Arrow(int arrow) const
{
    return Arrows->Arrows[size_t(arrow)];
}

void RoomMapScene::SetCurrent(int box)
{
    if (box == CurrentBox)
        return;
    // value() gives null for -1 or an index out of range, so the same loop handles the first
    // highlight and its removal. The cast holds because Draw puts nothing but MapBox items in
    // Boxes.
    for (int k : {CurrentBox, box})
        if (auto* item = static_cast<MapBox*>(Boxes.value(k))) {
            item->Current = k == box;
            // In the far view the old current box is hidden again and the new one shown.
            item->setVisible(!IsFar || item->Current);
            item->update();
        }
    CurrentBox = box;
}

void RoomMapScene::SetFar(bool far)
{
    if (far == IsFar)
        return;
    IsFar = far;
    if (Whole)
        Whole->setVisible(far);
    for (int k = 0; k < Boxes.size(); ++k)
        Boxes[k]->setVisible(!far || k == CurrentBox);
    if (Arrows)
        Arrows->setVisible(!far);
}
