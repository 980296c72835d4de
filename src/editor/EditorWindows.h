#pragma once
// Finding, creating and opening editor windows, the text lookup, and the save questions
// of closing editors. Windows are walked only through the host's workspace order.
#include <QList>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

class MainFrame;
class QMdiSubWindow;
class QString;
class TForm2;

// A window made ahead, while other work goes on, for a text about to be opened: it is
// captioned, but not yet in the workspace nor shown. Dropped unused, it leaves no trace.
std::unique_ptr<TForm2> MakeEditor(MainFrame& host, const std::string& name);

// The window captioned name (exactly) whose tag is projectNumber, or with a negative
// number the first so captioned, brought to the front. With none: a new, empty window
// when create is true (tagged projectNumber when it is 0 or more; made, when given, is
// the window to take, else one is made), and the command states are refreshed either way.
TForm2* FindEditor(MainFrame& host, const std::string& name, int projectNumber, bool create);
TForm2* FindEditor(MainFrame& host, const std::string& name, int projectNumber, bool create,
                   std::unique_ptr<TForm2> made);

// Opens a text of the current project in its editor: an editor holding no lines is
// filled from the text, one holding any line keeps its own text. The navigation list is
// rebuilt from the editor's lines (the selected entry stays selected) and the rooms and
// functions go into the completion lists and keywords. Nothing happens when the current
// project has no text of that name.
void OpenText(MainFrame& host, const std::string& name);
// OpenText of a text of that project, which becomes the current one; its editor, or null
// when that project or its text is gone.
TForm2* OpenProjectText(MainFrame& host, int projectNumber, const std::string& name);
// OpenText in two halves, for a text opened while the rest of its project is still read:
// the window (made: a window from MakeEditor for this text, taken when a new window is
// needed), filled from the registry when it holds no lines (filled says so), and,
// once the project's other landmarks are in the lists, the text's own. The window is
// null when the current project has no text of that name.
TForm2* OpenTextWindow(MainFrame& host, const std::string& name, std::unique_ptr<TForm2> made, bool& filled);
// OpenTextWindow for a text that has no window yet (a session being restored): made
// joins the workspace without a walk over the windows there, and the command states are
// left to the caller. Null, and made dropped, when the current project has no such text.
TForm2* OpenTextNewWindow(MainFrame& host, const std::string& name, std::unique_ptr<TForm2> made, bool& filled);
void OutlineOpenedText(MainFrame& host, const std::string& name, TForm2* window, bool filled);

// The first text entry named name (exactly) of that project, or of any project when the
// number is negative; -1 when there is none.
int IndexOfText(MainFrame& host, const std::string& name, int projectNumber);

// What one editor's save question decided. Keep (Yes): its text is to be taken in;
// Drop (No, or nothing changed, when nothing is asked): it may close as it is; Stop
// (Cancel): the close that asked stops, every window, text and project as it was.
enum class EditorAnswer { Keep, Drop, Stop };
// The save question of an editor about to close, asked only when it is modified.
// It changes nothing: the caller acts on the answer.
EditorAnswer AskSaveEditor(MainFrame& host, const TForm2& window);

// Carries the editor's text into its own stored text (caption and tag, never another name
// or project); that text's project becomes modified when the lines really differ. A
// window no text stands behind carries nothing. Raises ECodePage as TForm2::Lines does.
// The window's own mark stays as it is.
void TakeInEditorText(TForm2& window);

// The save questions of a close of many windows at once (all windows, a project's, the
// program's). Every question is asked before any window closes, so that Cancel at any of
// them stops the whole close with nothing changed.
class EditorCloseAnswers {
public:
    // Asks about every modified editor among windows, front to back. False at a Cancel:
    // then no answer counts and nothing was changed.
    bool Ask(MainFrame& host, const QList<QMdiSubWindow*>& windows);
    // A Yes keeps a text of that project: it has changes to save.
    bool KeepsTextOf(int number) const;
    // Before that project is saved while its windows are open: its kept texts are taken
    // in, and its editors answered No leave the workspace, so that the save writes
    // nothing that was declined.
    void BeforeSave(int number);
    // Every kept text taken in and no asked editor modified any more: the windows then
    // close without asking again.
    void Settle();

private:
    struct Answer {
        QPointer<TForm2> Window;
        bool Keep = false;
    };
    MainFrame* Host = nullptr;
    std::vector<Answer> Answers;
};

// The question AskSaveEditor asks:
// "Текст \"<caption>\" изменен. Сохранить?".
QString SaveQuestion(const QString& caption);
