#include "editor/ScriptHighlighter.h"

#include "editor/ChangeNotices.h"
#include "editor/core/FoldRegions.h"
#include "editor/core/KeywordList.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cstring>
#include <memory>

static_assert(FoldLevelBase == QsciScintillaBase::SC_FOLDLEVELBASE, "fold levels as the editor takes them");
static_assert(FoldLevelHeaderFlag == QsciScintillaBase::SC_FOLDLEVELHEADERFLAG, "fold header flag");
static_assert(FoldLevelNumberMask == QsciScintillaBase::SC_FOLDLEVELNUMBERMASK, "fold level mask");

namespace {

using Sci = QsciScintillaBase;

const char* WordCharacterList()
{
    static const std::string chars = [] {
        std::string s;
        for (int c = 33; c <= 255; ++c)
            s += char(c);
        return s;
    }();
    return chars.c_str();
}

} // namespace

ScriptHighlighter::ScriptHighlighter(const KeywordList& keywords, QObject* parent)
    : QsciLexerCustom(parent), Keywords(keywords), Mode(CurrentScanMode()),
      Scanner(&ScanFunctionsOf(Mode)), SeenVersion(keywords.Version()),
      SeenWords(keywords.Snapshot())
{
    setDefaultFont(EditorFont());
    setDefaultColor(Qt::black);
    setDefaultPaper(Qt::white);
}

QFont ScriptHighlighter::EditorFont()
{
    // Looked up once: asking the font database runs the system's font substitution, which
    // every style of every new editor paid for (half the time of a session's restore).
    static const QFont chosenFont = [] {
        QFont font(QStringLiteral("Courier New"));
        font.setPointSize(10);
        font.setStyleHint(QFont::TypeWriter);
        // The editor component takes a font by its family name alone, so the
        // fallback the style hint chooses is named here.
        const QFontInfo chosen(font);
        if (chosen.family().compare(font.family(), Qt::CaseInsensitive) != 0)
            font.setFamily(chosen.family());
        // Some systems stand a font in for Courier New that Qt does not take for fixed pitch
        // (it then measures its columns one by one): a known fixed family instead, when one is there.
        if (!QFontInfo(font).fixedPitch()) {
            for (const char* family : {"DejaVu Sans Mono", "Liberation Mono", "Nimbus Mono PS", "FreeMono"}) {
                const QString name = QString::fromLatin1(family);
                if (QFontDatabase::hasFamily(name) && QFontDatabase::isFixedPitch(name)) {
                    font.setFamily(name);
                    break;
                }
            }
        }
        return font;
    }();
    return chosenFont;
}

int ScriptHighlighter::StyleOf(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Blank: return BlankStyle;
    case TokenKind::Comment: return CommentStyle;
    case TokenKind::Identifier: return IdentifierStyle;
    case TokenKind::Keyword: return KeywordStyle;
    case TokenKind::BuiltIn: return BuiltInStyle;
    case TokenKind::Number: return NumberStyle;
    case TokenKind::String: return StringStyle;
    case TokenKind::Symbol: return SymbolStyle;
    }
    return BlankStyle;
}

const char* ScriptHighlighter::language() const
{
    return "Zudere";
}

QString ScriptHighlighter::description(int style) const
{
    switch (style) {
    case BlankStyle: return QStringLiteral("Пробелы");
    case CommentStyle: return QStringLiteral("Комментарий");
    case IdentifierStyle: return QStringLiteral("Идентификатор");
    case KeywordStyle: return QStringLiteral("Ключевое слово");
    case BuiltInStyle: return QStringLiteral("Встроенное слово");
    case NumberStyle: return QStringLiteral("Число");
    case StringStyle: return QStringLiteral("Строка");
    case SymbolStyle: return QStringLiteral("Символ");
    }
    return QString();
}

QColor ScriptHighlighter::defaultColor(int style) const
{
    switch (style) {
    case CommentStyle: return QColor(0, 128, 0);             // green
    case BuiltInStyle: case NumberStyle: return QColor(0, 0, 255); // blue
    case StringStyle: return QColor(0, 0, 128);              // navy
    case SymbolStyle: return QColor(128, 0, 0);              // maroon
    default: return QColor(0, 0, 0);
    }
}

QFont ScriptHighlighter::defaultFont(int style) const
{
    QFont font = EditorFont();
    if (style == CommentStyle)
        font.setItalic(true);
    if (style == KeywordStyle)
        font.setBold(true);
    return font;
}

QColor ScriptHighlighter::defaultPaper(int) const
{
    return QColor(255, 255, 255);
}

bool ScriptHighlighter::defaultEolFill(int) const
{
    return false;
}

const char* ScriptHighlighter::wordCharacters() const
{
    return WordCharacterList();
}

void ScriptHighlighter::setEditor(QsciScintilla* newEditor)
{
    if (Notices)
        disconnect(Notices, &ChangeNotices::Changed, this, nullptr);
    Notices = newEditor ? ChangeNotices::Of(newEditor) : nullptr;
    QsciLexerCustom::setEditor(newEditor);
    // A change still pending is in the text the records start from.
    if (Notices)
        Notices->Flush();
    ResetLines(newEditor ? int(newEditor->SendScintilla(Sci::SCI_GETLINECOUNT)) : 0);
    if (newEditor) {
        connect(Notices, &ChangeNotices::Changed, this, &ScriptHighlighter::OnTextModified);
        // The editor component reads word characters from a lexer only for its
        // own helpers; its word operations take them from here.
        newEditor->SendScintilla(Sci::SCI_SETWORDCHARS, wordCharacters());
    }
}

void ScriptHighlighter::ResetLines(int count)
{
    Ends.assign(size_t(std::max(count, 1)), LineEnd());
    Styled.assign(Ends.size(), 0);
    Folds.Reset(Ends.size());
    RunFirst = RunLast = -1;
}

int ScriptHighlighter::LineStart(int line) const
{
    return int(editor()->SendScintilla(Sci::SCI_POSITIONFROMLINE, line));
}

// Keeps the per-line records in step with the text: a line that changes is
// unstyled, and the record of a line that was split or joined goes with the
// line end it describes, so that the lines below are compared with the right one.
// Told once the change is done, before the next one and before any styling.
void ScriptHighlighter::OnTextModified(int position, int type, int, int linesAdded)
{
    if (!(type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT)) || !editor())
        return;
    const int count = int(editor()->SendScintilla(Sci::SCI_GETLINECOUNT));
    const int line = int(editor()->SendScintilla(Sci::SCI_LINEFROMPOSITION, position));
    const size_t at = size_t(line);
    if (linesAdded > 0 && at <= Ends.size()) {
        Ends.insert(Ends.begin() + long(at), size_t(linesAdded), LineEnd());
        Styled.insert(Styled.begin() + long(at), size_t(linesAdded), 0);
        Folds.Insert(at, size_t(linesAdded));
    } else if (linesAdded < 0 && at + size_t(-linesAdded) < Ends.size()) {
        Ends.erase(Ends.begin() + long(at), Ends.begin() + long(at + size_t(-linesAdded)));
        Styled.erase(Styled.begin() + long(at), Styled.begin() + long(at + size_t(-linesAdded)));
        Folds.Erase(at, size_t(-linesAdded));
    }
    if (int(Ends.size()) != count) {
        ResetLines(count);
        return;
    }
    Styled[at + size_t(std::max(linesAdded, 0))] = 0;
}

bool ScriptHighlighter::TakeKeywordChange()
{
    if (Keywords.Version() == SeenVersion)
        return false;
    SeenVersion = Keywords.Version();
    std::shared_ptr<const std::vector<std::string>> words = Keywords.Snapshot();
    // Refilled with the same words: nothing looks different. The list gives the same
    // snapshot for the same words; only after other words in between are they compared.
    if (words == SeenWords || Keywords.HoldsExactly(*SeenWords)) {
        SeenWords = std::move(words);
        return false;
    }
    SeenWords = std::move(words);
    std::fill(Styled.begin(), Styled.end(), 0);
    return true;
}

bool ScriptHighlighter::TakeModeChange()
{
    if (CurrentScanMode() == Mode)
        return false;
    Mode = CurrentScanMode();
    Scanner = &ScanFunctionsOf(Mode);
    // The states the lines ended in are the other mode's.
    ResetLines(int(Ends.size()));
    return true;
}

bool ScriptHighlighter::RestyleIfKeywordsChanged()
{
    QsciScintilla* ed = editor();
    if (!ed)
        return false;
    const bool modeChanged = TakeModeChange();
    if (!TakeKeywordChange() && !modeChanged)
        return false;
    const int firstVisible = int(ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
    const int onScreen = int(ed->SendScintilla(Sci::SCI_LINESONSCREEN));
    const int lastLine = int(ed->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstVisible + onScreen + 1));
    const long end = ed->SendScintilla(Sci::SCI_GETLINEENDPOSITION, lastLine);
    ed->SendScintilla(Sci::SCI_COLOURISE, 0, end);
    return true;
}

bool ScriptHighlighter::StyleLine(int line, const char* text, int length, bool utf8, int state,
                                  int carry)
{
    if (utf8)
        Utf8ToWin1251ForScan(std::string_view(text, size_t(length)), Bytes, Offsets);
    else
        Latin1ToWin1251ForScan(std::string_view(text, size_t(length)), Bytes, Offsets);

    Tokens.clear();
    const int endState = Scanner->Scan(Bytes.data(), Bytes.size(), state, Keywords, Tokens);
    const size_t base = RunStyles.size();
    RunStyles.resize(base + size_t(length), char(BlankStyle));
    for (const ScriptToken& t : Tokens) {
        const int a = Offsets[size_t(t.Start)], b = Offsets[size_t(t.Start + t.Length)];
        std::memset(&RunStyles[base + size_t(a)], StyleOf(t.Kind), size_t(b - a));
    }
    const LineFold fold = Scanner->Fold(Bytes.data(), Tokens, state, endState, carry);
    Folds.Set(size_t(line), fold);
    if (RunFirst < 0)
        RunFirst = line;
    RunLast = line;

    LineEnd& stored = Ends[size_t(line)];
    const bool changed = stored.State != endState || stored.Carry != fold.Carry;
    stored.State = endState;
    stored.Carry = fold.Carry;
    Styled[size_t(line)] = 1;
    return changed;
}

void ScriptHighlighter::FlushStyles()
{
    if (!RunStyles.empty())
        editor()->SendScintilla(Sci::SCI_SETSTYLINGEX, long(RunStyles.size()), RunStyles.data());
    RunStyles.clear();
    // A long run (a text just opened, or styled for the background wrapping) would leave
    // every open editor holding a buffer the size of its longest run: beyond what typing
    // needs, it is let go.
    constexpr size_t kKeptRunBytes = 4096;
    if (RunStyles.capacity() > kKeptRunBytes)
        std::string().swap(RunStyles);
}

void ScriptHighlighter::FlushRun()
{
    FlushStyles();
    if (RunFirst < 0)
        return;
    QsciScintilla* ed = editor();
    // A line above the run that waits to be styled gets its level when it is.
    const bool noneLost = LostHeaders.empty();
    Folds.Settle(size_t(RunFirst), size_t(RunLast), [&](size_t line, int level, bool lostHeader) {
        if (!Styled[line])
            return false;
        ed->SendScintilla(Sci::SCI_SETFOLDLEVEL, line, level);
        if (lostHeader)
            LostHeaders.push_back(int(line));
        return true;
    });
    RunFirst = RunLast = -1;
    if (noneLost && !LostHeaders.empty())
        QMetaObject::invokeMethod(this, &ScriptHighlighter::ShowLostRegions, Qt::QueuedConnection);
}

void ScriptHighlighter::ShowLostRegions()
{
    QsciScintilla* ed = editor();
    std::vector<int> lines;
    lines.swap(LostHeaders);
    if (!ed)
        return;
    const int count = int(ed->SendScintilla(Sci::SCI_GETLINECOUNT));
    for (const int line : lines) {
        if (line >= count || ed->SendScintilla(Sci::SCI_GETFOLDEXPANDED, line)
            || IsFoldHeader(int(ed->SendScintilla(Sci::SCI_GETFOLDLEVEL, line))))
            continue;
        // Folded while its lines were being styled, the region was found to have no end:
        // its level no longer says which lines it hid, the hidden run below it does.
        int end = line + 1;
        while (end < count && !ed->SendScintilla(Sci::SCI_GETLINEVISIBLE, end))
            ++end;
        ed->SendScintilla(Sci::SCI_SETFOLDEXPANDED, line, 1L);
        if (end > line + 1)
            ed->SendScintilla(Sci::SCI_SHOWLINES, line + 1, long(end - 1));
    }
}

// Styles the lines from the one that holds start to the one that holds end.
// A line is scanned from the state the line above ended in; once a line ends
// as it did when the lines below it were styled, those lines still hold, and
// styling skips to the next line that was changed, or stops. The lines styled
// in a row are read with one message and styled with one more.
void ScriptHighlighter::styleText(int start, int end)
{
    QsciScintilla* ed = editor();
    if (!ed)
        return;
    if (Notices)
        Notices->Flush(); // the records follow the last change first
    const int count = int(ed->SendScintilla(Sci::SCI_GETLINECOUNT));
    TakeModeChange();
    if (int(Ends.size()) != count)
        ResetLines(count);
    TakeKeywordChange();

    int first = int(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, start));
    int last = int(ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, end));
    const int docLength = int(ed->SendScintilla(Sci::SCI_GETLENGTH));
    // The empty line after a final line end is styled with the rest: the fold levels
    // above it need to know that the text ends there.
    if (last > first && LineStart(last) >= end && end < docLength)
        --last;
    last = std::max(last, first);
    while (first > 0 && !Styled[size_t(first - 1)])
        --first;

    const bool utf8 = ed->SendScintilla(Sci::SCI_GETCODEPAGE) == Sci::SC_CP_UTF8;
    const auto lineStart = [&](int line) { return line < count ? LineStart(line) : docLength; };
    // Past this many style bytes the run's styles are handed over, to bound the buffer.
    constexpr size_t kMaxRunStyles = size_t(1) << 20;

    int state = first > 0 ? Ends[size_t(first - 1)].State : ScanState::Normal;
    int carry = first > 0 ? Ends[size_t(first - 1)].Carry : FoldCarry::Start;
    int from = LineStart(first);
    const int lastEnd = lineStart(last + 1);
    // The text of [from, lastEnd): a run never reaches beyond the last line.
    const char* text = nullptr;
    int textStart = from;
    const auto fetch = [&] {
        textStart = from;
        text = lastEnd > from
            ? reinterpret_cast<const char*>(ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, long(lastEnd - from)))
            : "";
    };
    startStyling(from);
    fetch();
    for (int line = first; line <= last; ++line) {
        const int to = line + 1 < last + 1 ? lineStart(line + 1) : lastEnd;
        const bool changed = StyleLine(line, text + (from - textStart), to - from, utf8, state, carry);
        from = to;
        if (RunStyles.size() >= kMaxRunStyles)
            FlushStyles();
        state = Ends[size_t(line)].State;
        carry = Ends[size_t(line)].Carry;
        const size_t below = size_t(line) + 1;
        if (below >= Styled.size())
            break;
        if (changed) {
            Styled[below] = 0; // styled from a state that no longer holds
            continue;
        }
        if (!Styled[below])
            continue;
        const auto* unstyled = static_cast<const unsigned char*>(
            std::memchr(Styled.data() + below, 0, Styled.size() - below));
        const int next = unstyled ? int(unstyled - Styled.data()) : count;
        FlushRun();
        if (next >= count) {
            startStyling(docLength);
            return;
        }
        from = LineStart(next);
        startStyling(from);
        if (next > last)
            return;
        fetch();
        line = next - 1;
        state = Ends[size_t(line)].State;
        carry = Ends[size_t(line)].Carry;
    }
    FlushRun();
}
