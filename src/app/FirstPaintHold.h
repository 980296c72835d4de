#pragma once
// The restored session's first picture is painted once the main window is active. Shown,
// the window is exposed before the window manager activates it, and painting it then meant
// painting it all again a moment later: activation changes the palette every widget paints
// with. Until the activation comes, or at most MostWaitMs, the window's exposure waits; it
// is then painted once, as it stands.
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;
class QWindow;

class FirstPaintHold : public QObject {
public:
    static constexpr int MostWaitMs = 100;

    // Holds the first paint of window, a shown top-level window, when it is not active yet;
    // does nothing otherwise. The hold ends by itself.
    static void Start(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintHold(QWidget* window);
    void Release();

    QPointer<QWidget> Window;
    QPointer<QWindow> Surface;
    QTimer* Deadline = nullptr;
    bool Held = false; // an exposure waits
    bool Released = false;
};
