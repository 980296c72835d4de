#include "editor/FindReplace.h"

#include "host/Dialogs.h"
#include "host/MainFrame.h"
#include "editor/ChangeNotices.h"
#include "editor/EditorLinesInStep.h"
#include "editor/EditorWindow.h"
#include "editor/EditorWindows.h"
#include "editor/FindDialogs.h"
#include "editor/LineOnScreen.h"
#include "editor/ScriptHighlighter.h"
#include "editor/core/TextSearch.h"
#include "project/Registry.h"
#include "text/CodePage.h"
#include "text/JoinedLines.h"

#include <Qsci/qsciscintilla.h>
#include <algorithm>
#include <memory>
#include <optional>

namespace {
using Sci = QsciScintillaBase;

// The editor's lines joined with CR LF, and where each line starts in the joined text
// (an empty editor: one empty line). The editor itself holds LF line ends in UTF-8:
// positions are mapped line by line.
struct JoinedText {
    std::string Text;
    std::vector<size_t> LineStart;

    size_t LineCount() const { return LineStart.size(); }
    size_t LineLength(size_t line) const
    {
        const size_t end = line + 1 < LineStart.size() ? LineStart[line + 1] - 2 : Text.size();
        return end - LineStart[line];
    }
    const char* LineText(size_t line) const { return Text.data() + LineStart[line]; }
};

// The text of the window's lines (CR, LF and CR LF each end one) joined with CR LF, from
// one conversion of the editor's whole text. A character Windows-1251 cannot hold raises
// ECodePage, as taking the lines does.
std::shared_ptr<const JoinedText> BuildJoined(QsciScintilla* editor)
{
    auto j = std::make_shared<JoinedText>();
    j->LineStart.push_back(0);
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    if (length == 0)
        return j;
    const char* utf8 = reinterpret_cast<const char*>(editor->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
    const std::string_view text(utf8, size_t(length));
    j->Text = Utf8ToWin1251CrLfInPieces(text, j->LineStart);
    return j;
}

// The same text from the stored lines the editor is known to hold: copied, not converted.
std::shared_ptr<const JoinedText> JoinStored(const TextLines& lines)
{
    auto j = std::make_shared<JoinedText>();
    j->Text = JoinCrLfBetween(lines, j->LineStart);
    return j;
}
} // namespace

// The joined text of one editor, living as that editor's child and kept in step with its
// changes: repeated searches in an unchanged text convert and join it once, and after an
// edit only the lines it changed are converted again.
class JoinedTextCache : public QObject {
public:
    explicit JoinedTextCache(QsciScintilla* editor) : QObject(editor), Editor(editor)
    {
        connect(ChangeNotices::Of(editor), &ChangeNotices::Changed, this, &JoinedTextCache::Changed);
    }

    QsciScintilla* Target() const { return Editor; }

    // stored: the lines of the editor's text as the project keeps them, if it has them.
    std::shared_ptr<const JoinedText> Get(const TextLines* stored)
    {
        ChangeNotices::Of(Editor)->Flush(); // the change in progress is told first
        // A different length also tells of a change made while the editor's signals were
        // blocked.
        const long length = Editor->SendScintilla(Sci::SCI_GETLENGTH);
        if (Joined && length == Length && Dirty && !Patch())
            Joined.reset();
        if (!Joined || length != Length) {
            Joined.reset();
            Joined = stored && EditorLinesInStep::Of(Editor)->Holds(*stored) ? JoinStored(*stored) : BuildJoined(Editor);
            Length = length;
        }
        Dirty = false;
        return Joined;
    }

private:
    // After a change the lines [NewFirst, NewLast] of the editor stand for the lines
    // [NewFirst, OldLast] of the joined text; the lines above are the same, and those below
    // the same lines moved.
    void Changed(int position, int type, int length, int linesAdded)
    {
        if (!Joined)
            return;
        const long now = Editor->SendScintilla(Sci::SCI_GETLENGTH);
        const long before = (type & Sci::SC_MOD_INSERTTEXT) ? now - length : now + length;
        if (before != Length) {
            Joined.reset(); // a change went by unheard
            return;
        }
        Length = now;
        const size_t line = size_t(Editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)position));
        const size_t replaced = size_t(std::max(-linesAdded, 0)), made = size_t(std::max(linesAdded, 0));
        if (!Dirty) {
            Dirty = true;
            NewFirst = line;
            NewLast = line + made;
            OldLast = line + replaced;
            return;
        }
        const size_t first = std::min(NewFirst, line), last = std::max(NewLast, line + replaced);
        OldLast += last - NewLast;
        NewFirst = first;
        NewLast = last + made - replaced;
    }

    // The changed lines converted again and put in place of those they replace; false when
    // the text is better joined whole.
    bool Patch()
    {
        const std::shared_ptr<const JoinedText> old = std::move(Joined);
        const size_t lines = size_t(Editor->SendScintilla(Sci::SCI_GETLINECOUNT));
        if (NewLast >= lines || OldLast >= old->LineCount() || NewLast - NewFirst > lines / 4)
            return false;
        const long from = Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)NewFirst);
        const long to = NewLast + 1 < lines ? Editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, (unsigned long)(NewLast + 1))
                                            : Editor->SendScintilla(Sci::SCI_GETLENGTH);
        const char* utf8 = reinterpret_cast<const char*>(
            Editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, (unsigned long)from, to - from));
        std::vector<size_t> starts;
        const std::string piece = Utf8ToWin1251CrLf(std::string_view(utf8, size_t(to - from)), starts);
        const size_t count = NewLast - NewFirst + 1;
        // Every line but the text's last one brings its line end, which starts one more line.
        if (starts.size() != count + (NewLast + 1 < lines ? 1 : 0))
            return false;
        // Nobody else holds the text (a search in progress): it is changed in place.
        auto j = old.use_count() == 1 ? std::const_pointer_cast<JoinedText>(old) : std::make_shared<JoinedText>(*old);
        const size_t begin = j->LineStart[NewFirst];
        const size_t end = OldLast + 1 < j->LineCount() ? j->LineStart[OldLast + 1] : j->Text.size();
        j->Text.replace(begin, end - begin, piece);
        const auto shift = std::ptrdiff_t(piece.size()) - std::ptrdiff_t(end - begin);
        std::vector<size_t>& at = j->LineStart;
        at.erase(at.begin() + std::ptrdiff_t(NewFirst), at.begin() + std::ptrdiff_t(OldLast + 1));
        at.insert(at.begin() + std::ptrdiff_t(NewFirst), starts.begin(), starts.begin() + std::ptrdiff_t(count));
        for (size_t k = NewFirst; k < NewFirst + count; ++k)
            at[k] += begin;
        for (size_t k = NewFirst + count; k < at.size(); ++k)
            at[k] = size_t(std::ptrdiff_t(at[k]) + shift);
        Joined = std::move(j);
        return true;
    }

    QsciScintilla* Editor;
    std::shared_ptr<const JoinedText> Joined;
    long Length = -1;
    bool Dirty = false;
    size_t NewFirst = 0, NewLast = 0, OldLast = 0;
};

namespace {
std::shared_ptr<const JoinedText> Join(FindState& state, const TForm2& window)
{
    if (!state.Joined || state.Joined->Target() != window.SynEdit1) {
        delete state.Joined.data();
        state.Joined = new JoinedTextCache(window.SynEdit1);
    }
    const int text = IndexOfText(state.Host, window.Caption(), window.Tag);
    return state.Joined->Get(text >= 0 ? &state.Host.Reg().Texts[size_t(text)].Lines : nullptr);
}

long Send(QsciScintilla* editor, unsigned msg, unsigned long w = 0, long l = 0)
{
    return editor->SendScintilla(msg, w, l);
}

// Editor positions of offsets into the joined text. Offsets asked for in ascending order
// cost together no more than one walk over the text, however many share a line.
class EditorPositions {
public:
    EditorPositions(QsciScintilla* editor, const JoinedText& joined) : Editor(editor), J(joined) {}

    long At(size_t offset)
    {
        const size_t line = size_t(std::upper_bound(J.LineStart.begin(), J.LineStart.end(), offset)
                                   - J.LineStart.begin()) - 1;
        const char* text = J.LineText(line);
        const size_t textSize = J.LineLength(line);
        const size_t column = offset - J.LineStart[line];
        if (line != Line || column < Column) {
            Line = line;
            Column = 0;
            Bytes = 0;
            LineStartPos = Send(Editor, Sci::SCI_POSITIONFROMLINE, line);
        }
        if (column <= textSize) {
            Bytes += long(Utf8Length(std::string_view(text + Column, column - Column)));
            Column = column;
            return LineStartPos + Bytes;
        }
        // Between the CR and the LF of the join: the editor's own line end has one byte,
        // or two when it holds CR LF.
        const long lineEnd = Send(Editor, Sci::SCI_GETLINEENDPOSITION, line);
        const long next = Send(Editor, Sci::SCI_POSITIONFROMLINE, line + 1);
        return next - lineEnd >= 2 ? lineEnd + 1 : lineEnd;
    }

private:
    QsciScintilla* Editor;
    const JoinedText& J;
    size_t Line = size_t(-1); // none walked yet
    size_t Column = 0;        // of Line, walked so far
    long Bytes = 0;           // UTF-8 bytes of Line up to Column
    long LineStartPos = 0;
};

long ToEditorPos(QsciScintilla* editor, const JoinedText& j, size_t offset)
{
    return EditorPositions(editor, j).At(offset);
}

// The offset into the joined text of an editor position.
size_t ToTextOffset(QsciScintilla* editor, const JoinedText& j, long pos)
{
    const size_t line = size_t(Send(editor, Sci::SCI_LINEFROMPOSITION, (unsigned long)pos));
    if (line >= j.LineCount())
        return j.Text.size();
    const long bytes = pos - Send(editor, Sci::SCI_POSITIONFROMLINE, line);
    const char* text = j.LineText(line);
    const size_t textSize = j.LineLength(line);
    size_t i = 0;
    long taken = 0;
    while (i < textSize) {
        const long next = taken + Utf8LengthOf(text[i]);
        if (next > bytes)
            break;
        taken = next;
        ++i;
    }
    if (i == textSize && bytes > taken && line + 1 < j.LineCount())
        return j.LineStart[line] + textSize + 1; // inside a CR LF the editor holds
    return j.LineStart[line] + i;
}

void Select(QsciScintilla* editor, long from, long to)
{
    for (long pos : {from, to})
        ShowLine(editor, Send(editor, Sci::SCI_LINEFROMPOSITION, (unsigned long)pos));
    // Selecting brings the match on screen again, which styles what it shows.
    const ScriptHighlighter::ForTheScreen screen(editor);
    Send(editor, Sci::SCI_SETSEL, (unsigned long)from, to);
}

// What a dialog's boxes ask of the search: match case as ticked (off, letters of both
// alphabets compare without regard to case, Ё and ё too), whole word as a word between
// non-word characters or line ends. The match is the text itself, never spaces around it.
SearchOptions DialogOptions(const TLSFindDialogW& dialog)
{
    SearchOptions options;
    options.WholeWord = dialog.Options().testFlag(frWholeWord);
    options.MatchCase = dialog.Options().testFlag(frMatchCase);
    return options;
}

// A dialog's text in the texts' code page; none when it holds a character the code page
// cannot hold (such a text occurs nowhere in an editor).
std::optional<std::string> ToWin1251(const QString& text)
{
    try {
        return QStringToWin1251(text);
    } catch (const ECodePage&) {
        return std::nullopt;
    }
}

// The text the find operation looks for: the dialog's search text.
std::optional<std::string> SearchPattern(const TLSFindDialogW& dialog)
{
    return ToWin1251(dialog.FindTextW());
}

// The editor of the current project's active file. When it has no window, the file is
// opened as the tree opens it (never an empty window under its name); without a text of
// that name there is no target.
TForm2* TargetEditor(FindState& state)
{
    Registry& reg = state.Host.Reg();
    project* p = reg.Current();
    if (!p || p->ActiveFile.empty())
        return nullptr;
    const std::string name = p->ActiveFile;
    const int number = reg.CurrentProject;
    if (TForm2* window = FindEditor(state.Host, name, number, false))
        return window;
    if (reg.IndexOfText(name, number) < 0)
        return nullptr;
    OpenText(state.Host, name);
    return FindEditor(state.Host, name, number, false);
}

// The find operation on a joined text already taken from window; the match's offset.
// A search that reaches the end goes on from the top and says so; only a text that
// occurs nowhere beeps.
std::optional<size_t> FindIn(FindState& state, TForm2& window, const JoinedText& joined,
                             TLSFindDialogW& source, const SearchOptions& options)
{
    const std::optional<std::string> pattern = SearchPattern(source);
    if (state.FoundPos == 0)
        source.SetOptions(source.Options() & ~TFindOptions(frFindNext));
    const size_t length = pattern ? pattern->size() : 0;
    size_t start = 0;
    if (source.Options().testFlag(frFindNext))
        start = size_t(state.FoundPos) - 1 + length;
    size_t q = pattern ? FindText(joined.Text, *pattern, start, options) : NotFound;
    if (q == NotFound && start > 0 && pattern) {
        q = FindText(joined.Text, *pattern, 0, options);
        if (q != NotFound)
            state.Host.ShowStatus(QStringLiteral("Достигнут конец текста, поиск продолжен с начала"));
    }
    if (q == NotFound) {
        state.FoundPos = 0;
        state.Host.Ask().Beep();
        return std::nullopt;
    }
    state.FoundPos = int(q) + 1;
    QsciScintilla* editor = window.SynEdit1;
    Select(editor, ToEditorPos(editor, joined, q), ToEditorPos(editor, joined, q + length));
    editor->setFocus();
    return q;
}

// Replace-all as one change from the first occurrence to the end of the last, built from
// the editor's own bytes between them, so its line ends stay as they are. Used when the
// search or the replacement text holds a line end.
void ReplaceAsOneChange(QsciScintilla* editor, const std::vector<std::pair<long, long>>& ranges,
                        const QByteArray& with)
{
    const long first = ranges.front().first;
    const long last = ranges.back().second;
    const char* bytes = reinterpret_cast<const char*>(
        Send(editor, Sci::SCI_GETRANGEPOINTER, (unsigned long)first, last - first));
    QByteArray middle;
    middle.reserve(qsizetype(last - first) + qsizetype(ranges.size()) * with.size());
    long copied = first;
    for (const auto& [from, to] : ranges) {
        middle.append(bytes + (copied - first), qsizetype(from - copied));
        middle.append(with);
        copied = to;
    }
    editor->beginUndoAction();
    Send(editor, Sci::SCI_SETTARGETRANGE, (unsigned long)first, last);
    editor->SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)middle.size(), middle.constData());
    editor->endUndoAction();
    Send(editor, Sci::SCI_GOTOPOS, (unsigned long)(first + middle.size()));
}

// Replace-all with one change per occurrence, in one undo step: the lines between them
// stay as they were, so their styles and fold levels hold and only the changed lines are
// styled again (one change over the whole range had every line of it styled anew, and
// took the folded state of the blocks in it apart). The text, the undo step, and the
// caret after the replacement and after its undo and redo come out as with one change
// over the whole range.
void ReplaceOneByOne(QsciScintilla* editor, const std::vector<std::pair<long, long>>& ranges,
                     const QByteArray& with)
{
    const long last = ranges.back().second;
    editor->beginUndoAction();
    // Undo leaves the caret after the change it undoes last, the first one made: this one
    // (the last occurrence's last character put back as it is) leaves it where the last
    // occurrence ended.
    const long lastCharacter = Send(editor, Sci::SCI_POSITIONBEFORE, (unsigned long)last);
    const QByteArray same(reinterpret_cast<const char*>(Send(editor, Sci::SCI_GETRANGEPOINTER,
                                                              (unsigned long)lastCharacter, last - lastCharacter)),
                          qsizetype(last - lastCharacter));
    Send(editor, Sci::SCI_SETTARGETRANGE, (unsigned long)lastCharacter, last);
    editor->SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)same.size(), same.constData());
    long shift = 0;
    for (const auto& [from, to] : ranges) {
        Send(editor, Sci::SCI_SETTARGETRANGE, (unsigned long)(from + shift), to + shift);
        editor->SendScintilla(Sci::SCI_REPLACETARGET, (unsigned long)with.size(), with.constData());
        shift += long(with.size()) - (to - from);
    }
    editor->endUndoAction();
    Send(editor, Sci::SCI_GOTOPOS, (unsigned long)(last + shift));
}

bool HoldsLineEnd(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// Replace-all: every occurrence from the top, each search going on after the previous
// replacement.
void ReplaceAllIn(FindState& state, TForm2& window, const std::string& pattern,
                  const std::string& replacement, const SearchOptions& options)
{
    const std::shared_ptr<const JoinedText> kept = Join(state, window);
    const JoinedText& joined = *kept;
    const std::vector<size_t> found = ReplaceAllPositions(joined.Text, pattern, replacement, options);
    if (!found.empty()) {
        QsciScintilla* editor = window.SynEdit1;
        EditorPositions positions(editor, joined);
        std::vector<std::pair<long, long>> ranges;
        ranges.reserve(found.size());
        for (size_t q : found) {
            const long from = positions.At(q);
            ranges.emplace_back(from, positions.At(q + pattern.size()));
        }
        const QByteArray with = QByteArray::fromStdString(Win1251ToUtf8(replacement));
        // Occurrences and replacements without line ends change no line count, and each
        // lies within one line.
        if (HoldsLineEnd(pattern) || HoldsLineEnd(replacement))
            ReplaceAsOneChange(editor, ranges, with);
        else
            ReplaceOneByOne(editor, ranges, with);
        editor->setFocus();
    }
    // The search after the last replacement finds nothing; the status says what was done.
    state.FoundPos = 0;
    if (found.empty())
        state.Host.Ask().Beep();
    state.Host.ShowStatus(QStringLiteral("Заменено: %1").arg(found.size()));
}
} // namespace

FindState::FindState(MainFrame& host, QWidget* dialogParent) : Host(host), DialogParent(dialogParent) {}

FindState::~FindState()
{
    delete FindDialog.data();
    delete ReplaceDialog.data();
    delete Joined.data();
}

TLSFindDialogW& FindState::LSFindDialogW1()
{
    if (!FindDialog) {
        FindDialog = new TLSFindDialogW(DialogParent);
        QObject::connect(FindDialog, &TLSFindDialogW::OnFind, FindDialog, [this] { LSFindDialogW1Find(*this, *FindDialog); });
    }
    return *FindDialog;
}

TLSReplaceDialogW& FindState::LSReplaceDialogW1()
{
    if (!ReplaceDialog) {
        ReplaceDialog = new TLSReplaceDialogW(DialogParent);
        // The replace dialog's find-next button searches on from the last match too.
        QObject::connect(ReplaceDialog, &TLSFindDialogW::OnFind, ReplaceDialog,
                         [this] { LSFindDialogW1Find(*this, *ReplaceDialog); });
        QObject::connect(ReplaceDialog, &TLSReplaceDialogW::OnReplace, ReplaceDialog,
                         [this] { LSReplaceDialogW1Replace(*this); });
    }
    return *ReplaceDialog;
}

void N20Click(FindState& state)
{
    if (TForm2* window = TargetEditor(state)) {
        const std::shared_ptr<const JoinedText> joined = Join(state, *window);
        const long start = Send(window->SynEdit1, Sci::SCI_GETSELECTIONSTART);
        state.FoundPos = int(ToTextOffset(window->SynEdit1, *joined, start));
    }
    state.LSFindDialogW1().Execute();
}

void N21Click(FindState& state)
{
    // A selection within one line is what the user means to replace.
    if (TForm2* window = TargetEditor(state)) {
        const QString selected = window->SynEdit1->selectedText();
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
            state.LSReplaceDialogW1().SetFindTextW(selected);
    }
    state.LSReplaceDialogW1().Execute();
}

void N23Click(FindState& state)
{
    TLSFindDialogW& dialog = state.LSFindDialogW1();
    if (dialog.FindTextW().isEmpty()) {
        dialog.Execute();
        return;
    }
    dialog.SetOptions(dialog.Options() | frFindNext);
    LSFindDialogW1Find(state, dialog);
}

void LSFindDialogW1Find(FindState& state, TLSFindDialogW& source)
{
    TForm2* window = TargetEditor(state);
    if (!window)
        return;
    FindIn(state, *window, *Join(state, *window), source, DialogOptions(source));
}

void LSReplaceDialogW1Replace(FindState& state)
{
    TLSReplaceDialogW& dialog = state.LSReplaceDialogW1();
    TForm2* window = TargetEditor(state);
    if (!window)
        return;
    std::string replacement;
    try {
        replacement = QStringToWin1251(dialog.ReplaceTextW());
    } catch (const ECodePage& e) {
        state.Host.ShowStatus(QString::fromUtf8(e.what())); // the editor takes no such text
        return;
    }
    const std::optional<std::string> pattern = SearchPattern(dialog);
    const SearchOptions options = DialogOptions(dialog);
    if (dialog.Options().testFlag(frReplaceAll) && pattern && !pattern->empty()) {
        ReplaceAllIn(state, *window, *pattern, replacement, options);
        return;
    }
    QsciScintilla* editor = window->SynEdit1;
    const std::shared_ptr<const JoinedText> kept = Join(state, *window);
    const JoinedText& joined = *kept;
    const size_t selStart = ToTextOffset(editor, joined, Send(editor, Sci::SCI_GETSELECTIONSTART));
    const size_t selEnd = ToTextOffset(editor, joined, Send(editor, Sci::SCI_GETSELECTIONEND));
    const bool selectionMatches = pattern && selEnd - selStart == pattern->size()
                                  && IsOccurrenceAt(joined.Text, selStart, *pattern, options);
    if (!selectionMatches && !FindIn(state, *window, joined, dialog, options))
        return;
    if (Send(editor, Sci::SCI_GETSELECTIONSTART) == Send(editor, Sci::SCI_GETSELECTIONEND))
        return;
    editor->beginUndoAction();
    editor->replaceSelectedText(Win1251ToQString(replacement));
    editor->endUndoAction();
}

void SearchBoxFind(FindState& state, const QString& text, bool findNext)
{
    TLSFindDialogW& dialog = state.LSFindDialogW1();
    dialog.SetFindTextW(text);
    if (findNext)
        dialog.SetOptions(dialog.Options() | frFindNext);
    // The box finds what is typed anywhere: the dialog's whole-word box is not its own.
    TForm2* window = TargetEditor(state);
    if (!window)
        return;
    SearchOptions options = DialogOptions(dialog);
    options.WholeWord = false;
    FindIn(state, *window, *Join(state, *window), dialog, options);
}
