#pragma once
// The widget host of the benchmarks: the shared one, its questions answered No (nothing is
// saved or changed by an answer, beeps are counted), and what the widget rows need to
// bring the editor where a user meets it.
#include "support/QuietDialogs.h"
#include "support/WidgetHost.h"

#include <QString>

// Questions get No: nothing is saved or changed by an answer.
class SilentDialogs : public QuietDialogs {
public:
    SilentDialogs() : QuietDialogs(Answer::No) {}
};

class BenchHost : public WidgetHost {
public:
    BenchHost();
    ~BenchHost() override;
};

// A text just set is wrapped in the background, a slice at a time from the event loop
// (some 1 to 3 seconds for 100,000 lines), and styled as the wrapping goes: set-up for
// what a user does in a text open for a while. Runs the event loop until three turns in
// a row do nothing measurable.
void LetBackgroundWorkFinish();

// A key pressed and released on the widget, as the window system delivers it: the
// widget's event filters see it first. text: what the key types (empty for none).
void PressKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// One typed character: the key of its capital (as keyboards report letters).
void TypeChar(QWidget* target, QChar character);

class QsciScintilla;
// Seconds of turns of the event loop until the editor has painted itself: what the user
// waits for after a command changed the editor.
double TimeToPaint(QsciScintilla* editor);
// Styles what the next paint of the editor needs: from where styling stopped to the
// end of the last line on screen (a paint asks for exactly that before it draws).
void StyleForPaint(QsciScintilla* editor);
