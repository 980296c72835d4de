#pragma once
// The room map's view: the wheel with Ctrl, and + and -, zoom around the pointer; a drag
// pans, as do the scroll bars; a click that did not drag tells which box it hit.
#include <QGraphicsView>
#include <functional>

class RoomMapView : public QGraphicsView {
    Q_OBJECT
public:
    explicit RoomMapView(QWidget* parent = nullptr);

    // Zooms by factor, keeping the scene point under anchor (view coordinates) in place.
    void ZoomBy(double factor, QPoint anchor);
    void ZoomIn();
    void ZoomOut();
    double Zoom() const;
    // After a change of zoom: smooth lines only where they are few and large enough to tell,
    // and the far drawing of the map below the scene's FarBelow.
    void FollowZoom();
    void SetZoom(double zoom);
    static constexpr double Smallest = 0.02;
    static constexpr double Largest = 4;

    // A click on a box (its index in the map), not a drag.
    std::function<void(int)> BoxClicked;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint PressedAt;
};
