#pragma once
// A host for the widget benchmarks: a shown main window with a project tree and a
// workspace, the registry, the word lists and the completion pop-up. Questions get
// the answer that changes nothing (No, Cancel, an empty choice); beeps are counted.
#include "support/QuietDialogs.h"
#include "host/MainFrame.h"
#include "editor/FindReplace.h"
#include "editor/core/WordLists.h"
#include "project/Registry.h"
#include "text/TextFile.h"
#include "editor/EditorEvents.h"

#include <QMainWindow>
#include <memory>
#include <string>

class QMdiArea;
class QTreeWidget;
class TForm2;

// Questions get No: nothing is saved or changed by an answer.
class SilentDialogs : public QuietDialogs {
public:
    SilentDialogs() : QuietDialogs(Answer::No) {}
};

class BenchHost : public MainFrame {
public:
    BenchHost();
    ~BenchHost() override;

    QMainWindow Main;
    QMdiArea* Area = nullptr;
    QTreeWidget* Tree = nullptr;
    Registry Model;
    WordLists Lists;
    WordLists BaseLists; // what the Enter-key refresh restores Lists to
    EditorEvents WindowHandlers;
    std::unique_ptr<CompletionPopup> Popup;
    SilentDialogs Questions;
    FindState Finder{*this, &Main};

    // A project with one text, made current with that text as its active file, and
    // the text opened in its editor window (maximized). Returns the window.
    TForm2* OpenSingleText(const std::string& name, TextLines lines);

    // Closes every window without questions and forgets every project and text.
    void Reset();

    // MainFrame
    Registry& Reg() override { return Model; }
    WordLists& Words() override { return Lists; }
    Dialogs& Ask() override { return Questions; }
    CompletionPopup& Completion() override { return *Popup; }
    QMdiArea* Workspace() override { return Area; }
    QList<QMdiSubWindow*> WorkspaceWindows() override;
    void UpdateCommands() override {}
    void EnableEditMenu() override {}
    void ShowStatus(const QString&) override {}
    FindState& Find() override { return Finder; }
    const WordLists& BaseWords() override { return BaseLists; }
    EditorWindowHandlers& EditorHandlers() override { return WindowHandlers; }
};

// Lets the event loop run until nothing is pending (posted events, timers due now).
void DrainEvents();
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
