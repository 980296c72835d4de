#pragma once
// Editor window: one in-memory text of a project in a workspace child window.
#include "text/TextFile.h"

#include <QMdiSubWindow>
#include <string>

class QLabel;
class QLineEdit;
class QComboBox;
class QsciScintilla;
class MainFrame;
class ScriptHighlighter;

// A workspace window's caption, without the unsaved mark's place that an editor's title
// holds: what windows are found by and the state file keeps.
QString WindowCaption(const QWidget* window);

class TForm2;

// What a window's own events start in the units above it (the refresh on Enter, the search
// box, the navigation list, the close question). The frame gives them (MainFrame::
// EditorHandlers), so the window knows none of those units.
class EditorWindowHandlers {
public:
    virtual ~EditorWindowHandlers() = default;
    virtual void EnterReleased(TForm2& window, int key, Qt::KeyboardModifiers shift) = 0;
    virtual void SearchChanged(TForm2& window) = 0;
    virtual void SearchEnterPressed(TForm2& window, int key, Qt::KeyboardModifiers shift) = 0;
    virtual void NavigationPicked(TForm2& window) = 0;
    // The window is about to close: false keeps it open (the user cancelled, or its text
    // could not be taken in).
    virtual bool MayClose(TForm2& window) = 0;
};

class TForm2 : public QMdiSubWindow {
    Q_OBJECT
public:
    // Builds the window (FormCreate runs here); the caller adds it to the workspace.
    explicit TForm2(MainFrame& host, QWidget* parent = nullptr);

    QLabel* RzLabel1 = nullptr;            // "Поиск"
    QWidget* RzPanel1 = nullptr;           // the bar holding the search box and the list
    QLineEdit* RzEdit1 = nullptr;          // search box
    QComboBox* RzImageComboBox1 = nullptr; // navigation list, icons from the tree images
    QsciScintilla* SynEdit1 = nullptr;
    ScriptHighlighter* Highlighter = nullptr; // this editor's, reading the shared keyword list

    bool Modified = false;
    int Tag = 0; // the owning project's Number

    // The editor's text as Windows-1251 lines, and back. Every line of the editor is one
    // entry (a last empty line too); an empty editor holds no lines. Filling the editor
    // does not count as a change: it starts again from the text it was given, with no
    // undo steps. Lines raises ECodePage for a character Windows-1251 cannot hold, which
    // only a program can have put in (typing, pasting and dropping refuse it).
    TextLines Lines() const;
    // Lines() would be empty: nothing was put in, not even one empty line.
    bool HoldsNoLines() const;
    void SetLines(const TextLines& lines);

    // The caption (windowTitle) as Windows-1251 bytes: the file's Name.
    std::string Caption() const;
    void SetCaption(const std::string& name);

    MainFrame& Host() const { return HostRef; }

    // Window events. FormCreate scans the fold levels (the fold regions are the
    // highlighter's); FormActivate runs whenever the window becomes the active one.
    void FormCreate();
    void FormActivate();
    void SynEdit1Change();

protected:
    // FormClose: asks whether to keep the changes and may keep the window open.
    void closeEvent(QCloseEvent* event) override;
    // Enter released in the editor and Enter pressed in the search box go to navigation.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainFrame& HostRef;
    bool Filling = false;     // SetLines is replacing the text: not a change
    bool OneEmptyLine = false; // filled with one empty line, and unchanged since
};
