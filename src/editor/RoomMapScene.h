#pragma once
// The drawing of a room map: a box with its name for each room (the start room framed
// thick, unreachable ones grey, the current one yellow), a red box for each missing room,
// a dashed one for the code of a file outside its rooms, and an arrow for each link, placed
// where the layout put them.
#include "editor/core/RoomMap.h"
#include "editor/core/RoomMapLayout.h"

#include <QGraphicsScene>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>
#include <vector>

class QFont;
class QGraphicsItem;

// The box items tell what they are by these keys of QGraphicsItem::data.
constexpr int MapItemKind = 0;  // MapBoxItem
constexpr int MapItemIndex = 1; // the map's box
constexpr int MapBoxItem = 1;

// The font the boxes' names are drawn in, and the boxes' sizes for it.
QFont RoomMapFont();
std::vector<MapPoint> RoomMapBoxSizes(const RoomMap& map);

class RoomMapScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit RoomMapScene(QObject* parent = nullptr);

    // Replaces the drawing; sizes: the boxes' sizes the layout was made with (RoomMapBoxSizes),
    // measured again when not given.
    void Draw(const RoomMap& map, const RoomMapPlaces& places, const std::vector<MapPoint>& sizes);
    void Draw(const RoomMap& map, const RoomMapPlaces& places) { Draw(map, places, RoomMapBoxSizes(map)); }
    const RoomMap& Map() const { return Shown; }
    // The map again with the same boxes and arrows (lines moved by an edit): nothing moves.
    void Renew(const RoomMap& map) { Shown = map; }

    // The box drawn as the current room; -1: none.
    void SetCurrent(int box);
    int Current() const { return CurrentBox; }

    // Far out, one item draws the whole map in a few batches and the boxes and arrows are
    // hidden (but the current box): thousands of items each setting its pen made a repaint
    // of 2,000 rooms take 30 ms. The view switches it as it zooms.
    static constexpr double FarBelow = 0.3;
    void SetFar(bool far);
    bool Far() const { return IsFar; }

    // An arrow as drawn: a curve, or only the straight line; the head at its end.
    struct DrawnArrow {
        QPainterPath Path; // empty: the arrow is Line
        QLineF Line;       // from its start to its end
        QPolygonF Head;
        QRectF Bounds;
        bool Missing = false; // to a missing room
    };

    QGraphicsItem* BoxItem(int box) const { return Boxes.value(box); }
    int BoxCount() const { return int(Boxes.size()); }
    // The arrows drawn, one for each of the map's, in its order.
    int ArrowCount() const;
    const DrawnArrow& Arrow(int arrow) const;

private:
    class ArrowLayer;
    RoomMap Shown;
    QList<QGraphicsItem*> Boxes;
    ArrowLayer* Arrows = nullptr;
    int CurrentBox = -1;
    bool IsFar = false;
    QGraphicsItem* Whole = nullptr;
};
