#pragma once
// Finding, creating and opening editor windows, the text lookup, and the save questions
// at application close. Windows are walked only through the host's workspace order.
#include <memory>
#include <string>

class EditorHost;
class QString;
class TForm2;

// A window made ahead, while other work goes on, for a text about to be opened: it is
// captioned, but not yet in the workspace nor shown. Dropped unused, it leaves no trace.
std::unique_ptr<TForm2> MakeEditor(EditorHost& host, const std::string& name);

// The window captioned name (exactly) whose tag is projectNumber, or with a negative
// number the first so captioned, brought to the front. With none: a new, empty window
// when create is true (tagged projectNumber when it is 0 or more; made, when given, is
// the window to take, else one is made), and the command states are refreshed either way.
TForm2* FindEditor(EditorHost& host, const std::string& name, int projectNumber, bool create);
TForm2* FindEditor(EditorHost& host, const std::string& name, int projectNumber, bool create,
                   std::unique_ptr<TForm2> made);

// Opens a text of the current project in its editor: an editor holding no lines is
// filled from the text, one holding any line keeps its own text. The navigation list is
// rebuilt from the editor's lines (the selected entry stays selected) and the rooms and
// functions go into the completion lists and keywords. Nothing happens when the current
// project has no text of that name.
void OpenText(EditorHost& host, const std::string& name);
// OpenText in two halves, for a text opened while the rest of its project is still read:
// the window (made: a window from MakeEditor for this text, taken when a new window is
// needed), filled from the registry when it holds no lines (filled says so), and,
// once the project's other landmarks are in the lists, the text's own. The window is
// null when the current project has no text of that name.
TForm2* OpenTextWindow(EditorHost& host, const std::string& name, std::unique_ptr<TForm2> made, bool& filled);
void OutlineOpenedText(EditorHost& host, const std::string& name, TForm2* window, bool filled);

// The first text entry named name (exactly) of that project, or of any project when the
// number is negative; -1 when there is none.
int IndexOfText(EditorHost& host, const std::string& name, int projectNumber);

// The save question for one editor at application close. The window stays open and is
// no longer modified, whatever the answer; Cancel does not stop the closing.
void AskSaveEditor(EditorHost& host, TForm2* window);
// The save question for every editor window, front to back.
void AskSaveAllEditors(EditorHost& host);

// The question the window's closing and AskSaveEditor ask:
// "Текст \"<caption>\" изменен. Сохранить?".
QString SaveQuestion(const QString& caption);
