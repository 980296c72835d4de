#include "editor/ScriptHighlighter.h"

#include "editor/ChangeNotices.h"
#include "editor/WrapPacing.h"
#include "editor/core/FoldRegions.h"
#include "editor/core/KeywordList.h"
#include "editor/core/LineCarry.h"
#include "editor/core/LuaScanner.h"
#include "text/CodePage.h"

#include <Qsci/qsciscintilla.h>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QElapsedTimer>
#include <QMouseEvent>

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
    HandOverTimer.setSingleShot(true);
    connect(&HandOverTimer, &QTimer::timeout, this, &ScriptHighlighter::HandOverSlice);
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
    if (QsciScintilla* old = editor()) {
        HandOverLevels(0, Styled.size());
        old->viewport()->removeEventFilter(this);
    }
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
        newEditor->viewport()->installEventFilter(this);
    }
}

// No state or carry is the mark of a line that has not ended.
static_assert((LuaScanState::LevelMask | LuaScanState::BlockMask) < FoldMatcher::NoEnd, "a Lua state is no mark");
static_assert((FoldCarry::InCommentFlag | FoldCarry::DepthMask) < FoldMatcher::NoEnd, "a fold carry is no mark");

void ScriptHighlighter::ReserveLines(size_t count)
{
    Styled.reserve(count);
    Folds.Reserve(count);
}

void ScriptHighlighter::ResetLines(int count)
{
    Styled.assign(size_t(std::max(count, 1)), Unstyled);
    AnyCarried = false;
    Folds.Reset(Styled.size());
    RunFirst = RunLast = -1;
    AnyHeld = false;
    HeldFrom = 0;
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
    if (linesAdded != 0)
        HeldFrom = std::min(HeldFrom, at); // the held lines below move with the lines
    if (linesAdded > 0 && at <= Styled.size()) {
        Styled.insert(Styled.begin() + long(at), size_t(linesAdded), 0);
        Folds.Insert(at, size_t(linesAdded));
    } else if (linesAdded < 0 && at + size_t(-linesAdded) < Styled.size()) {
        Styled.erase(Styled.begin() + long(at), Styled.begin() + long(at + size_t(-linesAdded)));
        Folds.Erase(at, size_t(-linesAdded));
    }
    if (int(Styled.size()) != count) {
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
    std::shared_ptr<const WordColumn> words = Keywords.Snapshot();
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
    ResetLines(int(Styled.size()));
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
    if (RunFirst < 0)
        RunFirst = line;
    RunLast = line;

    bool recordChanged = false;
    const bool changed = KeepEnd(line, endState, fold, recordChanged);
    Styled[size_t(line)] = StyledLine;
    return changed;
}

bool ScriptHighlighter::KeepEnd(int line, int state, const LineFold& fold, bool& recordChanged)
{
    const bool changed = Folds.EndState(size_t(line)) != state || Folds.EndCarry(size_t(line)) != fold.Carry;
    recordChanged = Folds.SetEnd(size_t(line), state, fold);
    return changed;
}

void ScriptHighlighter::CarryLines(int first, int end, bool utf8)
{
    QsciScintilla* ed = editor();
    if (first >= end)
        return;
    // Lines are read a batch at a time: one range of the editor's bytes, no message per line.
    constexpr int kBatchLines = 4096;
    int line = first;
    int state = line > 0 ? Folds.EndState(size_t(line - 1)) : ScanState::Normal;
    int carry = line > 0 ? Folds.EndCarry(size_t(line - 1)) : FoldCarry::Start;
    while (line < end) {
        const int batchEnd = std::min(end, line + kBatchLines);
        const int from = LineStart(line);
        const int to = LineStart(batchEnd);
        const char* text = reinterpret_cast<const char*>(
            ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, long(to - from)));
        const std::string_view batch(text, size_t(to - from));
        // The classic scanner's states are read from the bytes themselves; any other way
        // scans each line's Windows-1251 bytes.
        const bool direct = utf8 && Mode == ScanMode::Classic && !Utf8ScanHasLongAscii(batch);
        // The batch's lines as the editor splits them: at CR, LF and CR LF.
        const char* p = batch.data();
        const char* const stop = p + batch.size();
        // Line ends are found with memchr, not byte by byte: the first CR before the next LF
        // ends a line. The next LF (or stop, where there is none) is looked for again only once
        // passed, so that a text of lone CRs is not searched to its end at every line.
        const char* nl = nullptr;
        for (; line < batchEnd; ++line) {
            if (!nl || nl < p) {
                nl = static_cast<const char*>(std::memchr(p, '\n', size_t(stop - p)));
                nl = nl ? nl : stop;
            }
            const auto* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(nl - p)));
            const char* const lineEnd = cr ? cr : nl;
            const char* after = lineEnd;
            if (after < stop)
                after += (cr && cr + 1 == nl && nl < stop) ? 2 : 1;
            LineFold fold;
            int endState;
            if (direct) {
                const LineCarry c = CarryScriptLine(p, size_t(lineEnd - p), state, carry);
                endState = c.State;
                fold = c.Fold;
            } else {
                const std::string_view whole(p, size_t(after - p));
                if (utf8)
                    Utf8ToWin1251ForScan(whole, Bytes, Offsets);
                else
                    Latin1ToWin1251ForScan(whole, Bytes, Offsets);
                Tokens.clear();
                endState = Scanner->Scan(Bytes.data(), Bytes.size(), state, Keywords, Tokens);
                fold = Scanner->Fold(Bytes.data(), Tokens, state, endState, carry);
            }
            p = after;
            bool recordChanged = false;
            const bool changed = KeepEnd(line, endState, fold, recordChanged);
            if (Styled[size_t(line)] == Unstyled) {
                Styled[size_t(line)] = CarriedLine;
                AnyCarried = true;
            }
            // Only a line whose record changed moves the fold levels: a line read again as it
            // was (the first of every read) leaves the run, and the levels above it, alone.
            if (recordChanged) {
                RunFirst = RunFirst < 0 ? line : std::min(RunFirst, line);
                RunLast = std::max(RunLast, line);
            }
            state = endState;
            carry = fold.Carry;
            const size_t below = size_t(line) + 1;
            if (below >= Styled.size())
                return;
            if (changed) {
                Styled[below] = Unstyled; // read from a state that no longer holds
                continue;
            }
            if (Styled[below] != Unstyled)
                break; // the lines below hold as they are, up to the next one to read
        }
        if (line < batchEnd) {
            const auto* unread = static_cast<const unsigned char*>(
                std::memchr(Styled.data() + line + 1, Unstyled, Styled.size() - size_t(line) - 1));
            line = unread ? int(unread - Styled.data()) : int(Styled.size());
            if (line >= end)
                return;
            state = Folds.EndState(size_t(line - 1));
            carry = Folds.EndCarry(size_t(line - 1));
        }
    }
}

bool ScriptHighlighter::ForScreenOnly() const
{
    // A paint styles and wraps the lines on screen and a few above; the component's
    // background wrapping, which needs every line it wraps styled, runs outside of one.
    return ScreenScopes > 0 || editor()->viewport()->testAttribute(Qt::WA_WState_InPaintEvent);
}

ScriptHighlighter::ForTheScreen::ForTheScreen(QsciScintilla* editor)
    : Highlighter(editor ? qobject_cast<ScriptHighlighter*>(editor->lexer()) : nullptr)
{
    if (Highlighter)
        ++Highlighter->ScreenScopes;
}

ScriptHighlighter::ForTheScreen::~ForTheScreen()
{
    if (Highlighter)
        --Highlighter->ScreenScopes;
}

int ScriptHighlighter::NextNotStyled(size_t from) const
{
    const size_t size = Styled.size();
    if (from >= size)
        return int(size);
    const auto* base = Styled.data();
    const auto* unstyled = static_cast<const unsigned char*>(std::memchr(base + from, Unstyled, size - from));
    const size_t limit = unstyled ? size_t(unstyled - base) : size;
    if (AnyCarried) {
        if (const auto* carried = static_cast<const unsigned char*>(
                std::memchr(base + from, CarriedLine, limit - from)))
            return int(carried - base);
    }
    return int(limit);
}

void ScriptHighlighter::AskAgainForCarriedLines()
{
    if (!AnyCarried)
        return;
    const auto* carried = static_cast<const unsigned char*>(std::memchr(Styled.data(), CarriedLine, Styled.size()));
    if (!carried) {
        AnyCarried = false;
        return;
    }
    const int at = LineStart(int(carried - Styled.data()));
    if (editor()->SendScintilla(Sci::SCI_GETENDSTYLED) > at)
        startStyling(at);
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
    // Each level the editor takes costs it a notice and an update of the margin: where a
    // region closed or left open far below its opener re-levels more lines above the run
    // than this, those away from the screen are held back and handed over later, or when
    // read. So are those of a run the background wrapping styled: its slice of the event
    // loop's turn is long enough as it is.
    constexpr size_t kLevelsAtOnce = 4096;
    constexpr int kWrappedRunAtOnce = 256;
    const size_t runFirst = size_t(RunFirst);
    const bool holdRun = RunLast - RunFirst >= kWrappedRunAtOnce && !ForScreenOnly()
        && ed->SendScintilla(Sci::SCI_GETWRAPMODE) != Sci::SC_WRAP_NONE;
    bool first = true;
    bool holdAbove = false;
    std::pair<size_t, size_t> shown;
    // A line above the run that waits to be styled gets its level when it is.
    const bool noneLost = LostHeaders.empty();
    Folds.Settle(size_t(RunFirst), size_t(RunLast), [&](size_t line, int level, bool lostHeader) {
        if (first) {
            // The lines are given top down, from the highest one whose level may change.
            first = false;
            holdAbove = line + kLevelsAtOnce <= runFirst;
            if (holdAbove || holdRun)
                shown = LinesAroundScreen();
        }
        if (!IsStyled(Styled[line]))
            return false;
        if ((holdRun || (holdAbove && line < runFirst)) && (line < shown.first || line >= shown.second)) {
            Styled[line] = LevelHeld;
            if (!AnyHeld || line < HeldFrom)
                HeldFrom = line;
            AnyHeld = true;
            return false;
        }
        ed->SendScintilla(Sci::SCI_SETFOLDLEVEL, line, level);
        Styled[line] = StyledLine;
        if (lostHeader)
            LostHeaders.push_back(int(line));
        return true;
    });
    RunFirst = RunLast = -1;
    if (noneLost && !LostHeaders.empty())
        QMetaObject::invokeMethod(this, &ScriptHighlighter::ShowLostRegions, Qt::QueuedConnection);
    if (AnyHeld && !HandOverTimer.isActive())
        HandOverTimer.start(0);
}

std::pair<size_t, size_t> ScriptHighlighter::LinesAroundScreen() const
{
    QsciScintilla* ed = editor();
    const long onScreen = ed->SendScintilla(Sci::SCI_LINESONSCREEN);
    const long firstVisible = ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long top = ed->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)std::max(0L, firstVisible - onScreen));
    // The margin draws a line's mark from its level and the next line's.
    const long bottom = ed->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, (unsigned long)(firstVisible + 2 * onScreen + 1));
    return {size_t(std::max(0L, top)), size_t(std::max(0L, bottom)) + 2};
}

void ScriptHighlighter::HandOverLevels(size_t from, size_t end)
{
    QsciScintilla* ed = editor();
    if (!AnyHeld || !ed)
        return;
    // The records follow the last change first: a paint may come before it is reported.
    if (Notices)
        Notices->Flush();
    if (!AnyHeld || Styled.size() != size_t(ed->SendScintilla(Sci::SCI_GETLINECOUNT)))
        return; // the records are made again at the next styling
    end = std::min(end, Styled.size());
    const bool noneLost = LostHeaders.empty();
    // The component's notice of a fold change acts only where a line starts or stops
    // heading a region; the other levels are handed over without one.
    const long mask = ed->SendScintilla(Sci::SCI_GETMODEVENTMASK);
    const long quiet = mask & ~long(Sci::SC_MOD_CHANGEFOLD);
    bool noticed = true;
    const auto notices = [&](bool on) {
        if (on != noticed)
            ed->SendScintilla(Sci::SCI_SETMODEVENTMASK, (unsigned long)(on ? mask : quiet));
        noticed = on;
    };
    for (size_t line = std::max(from, HeldFrom); line < end; ++line) {
        const auto* held = static_cast<const unsigned char*>(std::memchr(Styled.data() + line, LevelHeld, end - line));
        if (!held)
            break;
        line = size_t(held - Styled.data());
        bool wasHeader = false;
        const int level = Folds.Take(line, wasHeader);
        notices(wasHeader != IsFoldHeader(level));
        ed->SendScintilla(Sci::SCI_SETFOLDLEVEL, line, level);
        Styled[line] = StyledLine;
        if (wasHeader && !IsFoldHeader(level))
            LostHeaders.push_back(int(line));
    }
    notices(true);
    if (from <= HeldFrom && end >= Styled.size())
        AnyHeld = false;
    else if (from <= HeldFrom && end > HeldFrom)
        HeldFrom = end;
    if (noneLost && !LostHeaders.empty())
        QMetaObject::invokeMethod(this, &ScriptHighlighter::ShowLostRegions, Qt::QueuedConnection);
}

void ScriptHighlighter::HandOverSlice()
{
    QsciScintilla* ed = editor();
    if (!AnyHeld || !ed)
        return;
    // While the editor wraps the text in the background, its slices and the styling ahead
    // of them fill the turns of the event loop: the levels wait until it is wrapped, or
    // where it is not paced, for a turn in which it styled nothing (each of its slices
    // styles the lines it wraps first).
    if (ed->SendScintilla(Sci::SCI_GETWRAPMODE) != Sci::SC_WRAP_NONE) {
        const long styled = ed->SendScintilla(Sci::SCI_GETENDSTYLED);
        if (styled != StyledAtLastLook || WrapPacing::Wrapping(ed)) {
            StyledAtLastLook = styled;
            HandOverTimer.start(0);
            return;
        }
    }
    constexpr size_t kSliceLines = 2048;
    constexpr qint64 kSliceNs = 4000000;
    QElapsedTimer elapsed;
    elapsed.start();
    while (AnyHeld && elapsed.nsecsElapsed() < kSliceNs)
        HandOverLevels(HeldFrom, HeldFrom + kSliceLines);
    if (AnyHeld)
        HandOverTimer.start(0);
}

void ScriptHighlighter::SettleFoldLevels(QsciScintilla* editor)
{
    if (auto* highlighter = editor ? qobject_cast<ScriptHighlighter*>(editor->lexer()) : nullptr)
        highlighter->HandOverLevels(0, highlighter->Styled.size());
}

bool ScriptHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    QsciScintilla* ed = editor();
    if (!AnyHeld || !ed || watched != ed->viewport())
        return false;
    if (event->type() == QEvent::Paint) {
        // The margin shows the levels of the lines on screen.
        const std::pair<size_t, size_t> shown = LinesAroundScreen();
        HandOverLevels(shown.first, shown.second);
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // A click in the margins may fold the region of the line clicked: folding reads the
        // levels of its lines and of the line after it.
        if (Notices)
            Notices->Flush(); // the records follow the last change first
        if (!AnyHeld || Styled.size() != size_t(ed->SendScintilla(Sci::SCI_GETLINECOUNT)))
            return false;
        long textStart = ed->SendScintilla(Sci::SCI_GETMARGINLEFT);
        const int margins = int(ed->SendScintilla(Sci::SCI_GETMARGINS));
        for (int m = 0; m < margins; ++m)
            textStart += ed->SendScintilla(Sci::SCI_GETMARGINWIDTHN, (unsigned long)m);
        const QPointF at = static_cast<QMouseEvent*>(event)->position();
        if (at.x() >= textStart)
            return false;
        const long row = long(at.y()) / std::max(1L, ed->SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL));
        const size_t line = size_t(ed->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE,
                                                     (unsigned long)(ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE) + row)));
        if (line >= Styled.size())
            return false;
        const int depth = FoldDepth(Folds.Level(line));
        size_t end = line + 1;
        while (end < Styled.size() && FoldDepth(Folds.Level(end)) > depth)
            ++end;
        HandOverLevels(line, end + 1);
    }
    return false;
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
    if (!editor())
        return;
    StyleRange(start, end);
    AskAgainForCarriedLines();
}

void ScriptHighlighter::StyleRange(int start, int end)
{
    QsciScintilla* ed = editor();
    if (Notices)
        Notices->Flush(); // the records follow the last change first
    const int count = int(ed->SendScintilla(Sci::SCI_GETLINECOUNT));
    TakeModeChange();
    if (int(Styled.size()) != count)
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
    while (first > 0 && Styled[size_t(first - 1)] == Unstyled)
        --first;

    const bool utf8 = ed->SendScintilla(Sci::SCI_GETCODEPAGE) == Sci::SC_CP_UTF8;
    // A paint far below where styling stopped (a find or a jump right after a long text is
    // opened) styles from a screen above the one shown; the lines above it only get the
    // state they end in, and their styles when they are asked for again.
    constexpr int kCarryFrom = 2000;
    if (ForScreenOnly()) {
        const int onScreen = int(ed->SendScintilla(Sci::SCI_LINESONSCREEN));
        const int top = int(ed->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE,
                                               ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
        const int shownFirst = std::max(0, top - onScreen - 8);
        // Where most lines above are still styled (an edit or a replace-all over a text
        // styled before), only the changed lines need styling, and carrying them first
        // only adds to it: the paint after replacing 10,000 occurrences took twice as long.
        const auto styledAbove = [&] {
            // Two counts of one value each: the compiler makes each a vector loop.
            const auto from = Styled.begin() + first, to = Styled.begin() + shownFirst;
            return size_t(std::count(from, to, StyledLine) + std::count(from, to, LevelHeld));
        };
        if (shownFirst - first >= kCarryFrom && 2 * styledAbove() < size_t(shownFirst - first)) {
            CarryLines(first, std::min(shownFirst, last + 1), utf8);
            if (last < shownFirst) {
                FlushRun();
                return;
            }
            first = shownFirst;
        }
    }
    const auto lineStart = [&](int line) { return line < count ? LineStart(line) : docLength; };
    // Past this many style bytes the run's styles are handed over, to bound the buffer.
    constexpr size_t kMaxRunStyles = size_t(1) << 20;

    int state = first > 0 ? Folds.EndState(size_t(first - 1)) : ScanState::Normal;
    int carry = first > 0 ? Folds.EndCarry(size_t(first - 1)) : FoldCarry::Start;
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
        state = Folds.EndState(size_t(line));
        carry = Folds.EndCarry(size_t(line));
        const size_t below = size_t(line) + 1;
        if (below >= Styled.size())
            break;
        if (changed) {
            Styled[below] = Unstyled; // styled from a state that no longer holds
            continue;
        }
        if (!IsStyled(Styled[below]))
            continue;
        const int next = std::min(NextNotStyled(below), count);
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
        state = Folds.EndState(size_t(line));
        carry = Folds.EndCarry(size_t(line));
    }
    FlushRun();
}
