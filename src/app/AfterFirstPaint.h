#pragma once
// Work the first picture of the main window does not need (the problems count, the room
// index's first sync) runs once the window has been painted: queued after its first paint,
// or after MostWaitMs when no paint comes (a minimized or hidden window).
#include <QObject>
#include <functional>

class QTimer;
class QWidget;

class AfterFirstPaint : public QObject {
public:
    static constexpr int MostWaitMs = 1000;

    // Runs job once, after window's next paint; with the window gone, never.
    static void Run(QWidget* window, std::function<void()> job);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AfterFirstPaint(QWidget* window, std::function<void()> job);
    void Done();

    QWidget* Window;
    std::function<void()> Job;
    QTimer* Deadline = nullptr;
    bool Queued = false;
};
