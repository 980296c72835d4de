#pragma once
// Misspelt Russian words underlined in an editor with a red squiggle. The check never runs
// on the typing path: a change only notes its lines, and a short pause after the last
// one checks the lines on screen first, then the rest of the text in slices of a few
// milliseconds while the event loop has nothing else to do. Lines keep the state they
// start in (inside <lua>, a tag, a block comment), so a change looks again only at its
// own lines and at those whose starting state it changed.
#include "editor/core/SpellWords.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

class MainFrame;
class QsciScintilla;

class SpellUnderline : public QObject {
    Q_OBJECT
public:
    static constexpr int Indicator = 21;
    // The pause after the last change before its lines are looked at again.
    static constexpr int PauseMs = 300;

    // Lives as long as the editor; projectNumber is its window's Tag, read when the
    // project's own dictionary is wanted.
    SpellUnderline(QsciScintilla* editor, MainFrame& host, const int& projectNumber);
    static SpellUnderline* Of(QsciScintilla* editor);

    // The lines on screen, then (SliceMs at a time) all the others. CheckAll does the whole
    // text at once: for tests and benchmarks.
    void CheckVisible();
    bool CheckSlice(int sliceMs = 4); // false when nothing is left
    void CheckAll();
    // Forgets what was underlined and looks at every line again, as when a switch changed.
    void Restart();

    // The flagged word around a position (UTF-8 bytes of the editor): false when the
    // position is on none.
    bool FlaggedWordAt(long position, long& start, long& end) const;
    // The project file of the window's project, for its own dictionary; empty for none.
    std::string ProjectFile() const;

    QsciScintilla* Editor() const { return Ed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TextChanged(int position, int type, int length, int linesAdded);
    bool Ready();       // on, with a dictionary; also takes the names when they changed
    void EnsureStates(int upTo);
    void GuessStates(int first, int last);
    // How far above the page a room line is looked for when the states are not read that far.
    static constexpr int GuessFrom = 1000;
    void CheckLine(int line);
    void ReadLine(int line); // into Line, LineUtf8, LineStart, LineLength
    void ClearAll();

    QsciScintilla* Ed;
    MainFrame& Host;
    const int& ProjectNumber;
    QTimer Pause;
    QTimer Idle;
    SpellNames Names;
    std::shared_ptr<const WordColumn> NamesFrom;
    std::vector<int> StartState;    // per line: the state it starts in
    std::vector<char> Checked;      // per line: underlined as it reads now
    int StatesValid = 1;            // lines [0, StatesValid) have their StartState right
    int KnownTo = 0;                // below the changes, states were right up to here
    int DirtyEnd = 0;               // the last changed line: below it, a matching state means the rest holds
    int NextUnchecked = 0;          // where the background slices go on
    std::vector<SpellWord> Words;   // scratch
    std::string Line;               // scratch: one line in Windows-1251
    const char* LineUtf8 = nullptr; // the same line in the editor
    long LineStart = 0;
    long LineLength = 0;
};
