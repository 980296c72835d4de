#pragma once
// The editor component answers assistive technology with an interface of its own and
// keeps it told of the caret: at every update of the screen it counts the characters
// from the start of the text to the caret, time in proportion to where the caret is
// (some 16 ms in the middle of a 100,000-line text, at every paint after a keystroke).
// Qt makes that interface for every editor as it is shown, whether or not anything will
// ever read it. An editor given to this function gets a plain widget interface instead
// while no assistive technology is active; once one is, the editors' interfaces are
// made again, the component's own.
class QWidget;

void AnswerAssistiveTechnologyOnlyWhenActive(QWidget* editor);
