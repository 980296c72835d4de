/*
 * Holds a job in a child object of the window; the paint filter and the deadline timer both lead
 * to Done, which runs it once.
 */
#include "app/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

void AfterFirstPaint::Run(QWidget* window, std::function<void()> job)
{
    if (window && job)
        new AfterFirstPaint(window, std::move(job));
}

AfterFirstPaint::AfterFirstPaint(QWidget* window, std::function<void()> job)
    : QObject(window), Window(window), Job(std::move(job))
{
    Window->installEventFilter(this);
    Deadline = new QTimer(this);
    Deadline->setSingleShot(true);
    connect(Deadline, &QTimer::timeout, this, &AfterFirstPaint::Done);
    Deadline->start(MostWaitMs);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    // The window is painted before its children: the job waits until the whole picture
    // has gone to the screen.
    if (watched == Window && event->type() == QEvent::Paint && !Queued) {
        Queued = true;
        Deadline->stop();
        QTimer::singleShot(0, this, &AfterFirstPaint::Done);
    }
    return QObject::eventFilter(watched, event);
}

void AfterFirstPaint::Done()
{
    if (!Job)
        return;
    Window->removeEventFilter(this);
    // The job moves to a local and Job is emptied first: a Done reached again while the job runs
    // returns at once, and a job that destroys the window, and this object with it, keeps its own
    // state.
    const std::function<void()> job = std::move(Job);
    Job = nullptr;
    deleteLater();
    job();
}
