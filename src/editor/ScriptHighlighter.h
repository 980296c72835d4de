#pragma once
// The script highlighter: the line scanner behind the editor component's
// custom-lexer interface. One instance serves one editor; every instance
// reads the one shared keyword list.
#include "editor/core/FoldMatching.h"
#include "editor/core/ScanMode.h"
#include "editor/core/ScriptScanner.h"
#include "editor/core/WordColumn.h"

#include <QPointer>
#include <QTimer>
#include <Qsci/qscilexercustom.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ChangeNotices;
class KeywordList;

class ScriptHighlighter : public QsciLexerCustom {
    Q_OBJECT
public:
    // Style numbers, one per token kind.
    enum Style {
        BlankStyle = 0,
        CommentStyle,
        IdentifierStyle,
        KeywordStyle,
        BuiltInStyle,
        NumberStyle,
        StringStyle,
        SymbolStyle,
        StyleCount
    };

    // keywords must outlive the highlighter. Attach with QsciScintilla::setLexer;
    // the editor is best made the parent so that the highlighter goes with it.
    explicit ScriptHighlighter(const KeywordList& keywords, QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    QColor defaultPaper(int style) const override;
    bool defaultEolFill(int style) const override;
    // Every character of code 33 to 255: for the editor's own word operations a
    // word is any run of non-blank characters.
    const char* wordCharacters() const override;

    void setEditor(QsciScintilla* editor) override;
    // The editor is about to be filled with this many lines: the records of every line are
    // made room for at once, not grown (and held twice) as the fill adds them.
    void ReserveLines(size_t count);
    void styleText(int start, int end) override;

    // When the keyword list holds other words than this editor was styled with
    // (room and function names come and go with the outline), or the scan mode
    // changed, restyles what is on screen now and the rest as it is shown.
    // Returns whether it did.
    bool RestyleIfKeywordsChanged();

    // While one lives, the styling its editor asks for serves the screen: lines far above
    // it get only the state they end in, and their styles when they are asked for again.
    // For bringing a line far below the styled ones on screen (a find, a jump).
    class ForTheScreen {
    public:
        explicit ForTheScreen(QsciScintilla* editor);
        ~ForTheScreen();
        ForTheScreen(const ForTheScreen&) = delete;
        ForTheScreen& operator=(const ForTheScreen&) = delete;

    private:
        QPointer<ScriptHighlighter> Highlighter;
    };

    // Hands the editor every fold level still held back. Code that reads fold levels or
    // folds (the fold commands, unfolding at a line) calls this first, so that it reads the
    // levels of a text styled whole.
    static void SettleFoldLevels(QsciScintilla* editor);

    // "Courier New" at size 10, or the system's monospace family when it is missing.
    static QFont EditorFont();
    static int StyleOf(TokenKind kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTextModified(int position, int type, int length, int linesAdded);
    void ResetLines(int count);
    bool TakeKeywordChange();
    // Takes the IDE's scan mode when it is not this editor's; every line is then unstyled.
    bool TakeModeChange();
    // Scans line `line`, whose text is [text, text + length), from the given state
    // and carry; appends its styles to RunStyles and hands its depths to Folds.
    // Returns whether its end state or fold carry differ from those stored.
    bool StyleLine(int line, const char* text, int length, bool utf8, int state, int carry);
    // The lines [first, end): each line's end state and fold depths, without its styles.
    // Lines whose start holds and whose end is known already are passed over.
    void CarryLines(int first, int end, bool utf8);
    // Records one line's end; returns whether it differs from the one stored. recordChanged
    // tells whether anything of the line's record did (its depths too).
    bool KeepEnd(int line, int state, const LineFold& fold, bool& recordChanged);
    // Whether what is asked for is only what the screen needs: while the editor paints,
    // or while a ForTheScreen lives.
    bool ForScreenOnly() const;
    // The first line below `from` that is not styled (to style, or only carried), or count.
    int NextNotStyled(size_t from) const;
    // Styling the editor asks for next starts at the first line only carried: the
    // component styles what it believes unstyled only.
    void AskAgainForCarriedLines();
    void StyleRange(int start, int end);
    // Hands the styles gathered since the last call to the editor.
    void FlushStyles();
    // The styles, then the fold levels of the lines styled in a row and of the lines
    // above whose regions they close or leave open.
    void FlushRun();
    // Shows again the lines of a folded region whose header was found to head nothing.
    void ShowLostRegions();
    // The lines [from, end) whose fold levels are held back, handed to the editor.
    void HandOverLevels(size_t from, size_t end);
    // A slice of the held-back levels, from the first, once the editor wraps no more.
    void HandOverSlice();
    // The lines on screen and a screen's height either way, [first, end).
    std::pair<size_t, size_t> LinesAroundScreen() const;
    static bool IsStyled(unsigned char line) { return line & StyledLine; }
    int LineStart(int line) const;

    const KeywordList& Keywords;
    ScanMode Mode;
    const ScanFunctions* Scanner;
    // The editor's change notices (made on attaching when the editor has none yet).
    QPointer<ChangeNotices> Notices;
    // The words this editor was styled with: the list's snapshot, shared by every editor.
    unsigned SeenVersion = 0;
    std::shared_ptr<const WordColumn> SeenWords;

    // Per line (in Folds): the state and fold carry it ended in when it was last styled,
    // and its depths. Lines shift with the editor's line inserts and deletes.
    // Per line: Unstyled, StyledLine, CarriedLine (its end state and fold depths are
    // known and hold, its styles are not set yet), or LevelHeld (styled, its fold level
    // not yet handed to the editor).
    enum : unsigned char { Unstyled = 0, StyledLine = 1, CarriedLine = 2, LevelHeld = 3 };
    std::vector<unsigned char> Styled;
    bool AnyCarried = false;
    int ScreenScopes = 0; // the ForTheScreen alive
    // Every line's end, its depths and what the lines below make of them; in step with Styled.
    FoldMatcher Folds;

    // Scratch buffers of one line, kept to spare allocations while typing.
    std::string Bytes;          // the line in Windows-1251, one byte per character
    std::vector<int> Offsets;   // UTF-8 offset of each character, and of the line's end
    std::vector<ScriptToken> Tokens;
    // The styles of the lines styled in a row, set with one message, and the lines
    // whose fold levels follow them (none while RunFirst is -1).
    std::string RunStyles;
    int RunFirst = -1;
    int RunLast = -1;
    // The levels held back: none below HeldFrom; handed over a slice at a time.
    bool AnyHeld = false;
    size_t HeldFrom = 0;
    QTimer HandOverTimer;
    long StyledAtLastLook = -1; // where styling ended when the timer last looked
    // Lines whose region went; looked at once the editor's command in progress is done
    // (folding a region styles the lines it walks, which may show the region has no end).
    std::vector<int> LostHeaders;
};
