#pragma once
// The component wraps a long text from the event loop, a slice of lines per turn, styling
// the lines of a slice first, inside it; and each slice that changes the scroll range asks
// for a repaint, which comes at the start of the next turn. Left alone, every turn holds
// that repaint, the styling and a slice (some 20 ms after a 4 MB text is opened). Paced,
// the component's slices run every other turn; the turns between them take the repaint
// and style, in a slice of our own, the lines the next slices will wrap.
#include <QObject>
#include <QPointer>

class QsciScintilla;
class QTimer;

class WrapPacing : public QObject {
    Q_OBJECT
public:
    // Made once an editor starts wrapping (a child of the editor).
    explicit WrapPacing(QsciScintilla* editor);

    // Whether the editor still has lines to wrap from the event loop. False for an editor
    // that is not paced.
    static bool Wrapping(QsciScintilla* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The component's idle timer, or null: it is made at the first wrap and is not reachable
    // from the editor, so it is recognised at its first turn by the object it serves.
    QTimer* IdleTimerOf(QObject* watched, QEvent* event) const;
    void StyleAhead();

    QsciScintilla* const Editor;
    QPointer<QTimer> IdleTimer;
    bool SliceNext = false; // the component's next turn wraps
    bool Deferred = false;  // the slice waited a turn for a paint
    bool Painted = false;   // the viewport painted since the component's last turn
};
