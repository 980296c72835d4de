/*
 * Finds misspelt words line by line and marks them with a Scintilla indicator. A line can only be
 * scanned from the state it starts in, which the scan of the line before yields, so states are
 * read from the top down and kept per line beside a checked flag. Edits shift and invalidate these
 * two vectors and start the Pause timer; when it fires, the visible lines are checked and the Idle
 * timer runs slices over the rest. Both vectors must have one entry per editor line, and Restart
 * rebuilds them when an edit leaves the counts unequal.
 */
#include "editor/SpellUnderline.h"

#include "editor/ChangeNotices.h"
#include "editor/SpellService.h"
#include "editor/core/WordLists.h"
#include "host/MainFrame.h"
#include "project/Registry.h"
#include "text/CodePage.h"

#include <QElapsedTimer>
#include <QEvent>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace {
using Sci = QsciScintillaBase;
const QColor kSquiggle(255, 0, 0);

// The UTF-8 offset of the character that is byte index of the line's Windows-1251 form.
long Utf8Offset(const char* utf8, long length, int index)
{
    // Windows-1251 has one byte per character, so index counts characters. After three Cyrillic
    // letters of two bytes each, index 3 gives offset 6; bytes of the form 10xxxxxx continue a
    // character and are stepped over.
    long k = 0;
    for (int chars = 0; k < length && chars < index; ++chars) {
        ++k;
        while (k < length && (static_cast<unsigned char>(utf8[k]) & 0xC0) == 0x80)
            ++k;
    }
    return k;
}
} // namespace

SpellUnderline::SpellUnderline(QsciScintilla* editor, MainFrame& host, const int& projectNumber)
    : QObject(editor), Ed(editor), Host(host), ProjectNumber(projectNumber)
{
    // Of looks the object up by this name among the editor's direct children, so the two must
    // agree.
    setObjectName(QStringLiteral("SpellUnderline"));
    Ed->SendScintilla(Sci::SCI_INDICSETSTYLE, Indicator, long(Sci::INDIC_SQUIGGLE));
    Ed->SendScintilla(Sci::SCI_INDICSETFORE, Indicator, kSquiggle);
    Pause.setSingleShot(true);
    // A zero interval fires when the event loop has no other events waiting, so the slices give
    // way to keys and painting.
    Idle.setInterval(0);
    connect(&Pause, &QTimer::timeout, this, [this] {
        CheckVisible();
        Idle.start();
    });
    connect(&Idle, &QTimer::timeout, this, [this] {
        // False also comes while the dictionary is still being read; DictionaryReady then begins
        // again through Restart.
        if (!CheckSlice())
            Idle.stop();
    });
    connect(ChangeNotices::Of(Ed), &ChangeNotices::Changed, this, &SpellUnderline::TextChanged);
    // Lines scrolled into view are looked at before the rest.
    connect(Ed, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        // A pause already running is left alone, since starting it anew with 30 ms would cut short
        // the longer wait after typing.
        if ((updated & Sci::SC_UPDATE_V_SCROLL) && SpellService::Instance().On() && !Pause.isActive())
            Pause.start(30);
    });
    SpellService& service = SpellService::Instance();
    connect(&service, &SpellService::Changed, this, &SpellUnderline::Restart);
    connect(&service, &SpellService::DictionaryReady, this, &SpellUnderline::Restart);
    Ed->installEventFilter(this);
    Restart();
}

SpellUnderline* SpellUnderline::Of(QsciScintilla* editor)
{
    return editor ? editor->findChild<SpellUnderline*>(QStringLiteral("SpellUnderline"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool SpellUnderline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Ed && event->type() == QEvent::Resize && SpellService::Instance().On() && !Pause.isActive())
        Pause.start(30);
    return QObject::eventFilter(watched, event);
}

std::string SpellUnderline::ProjectFile() const
{
    Registry& reg = Host.Reg();
    const int index = reg.FindProject(ProjectNumber);
    return index >= 0 ? reg.Projects[size_t(index)].FileName : std::string();
}

void SpellUnderline::TextChanged(int position, int, int, int linesAdded)
{
    // With the check off nothing is followed: turning it on starts from the whole text.
    if (!SpellService::Instance().On())
        return;
    const int count = int(Ed->SendScintilla(Sci::SCI_GETLINECOUNT));
    // The text has its new lines already while the vectors still have the old count, so the line
    // is held to the last entry.
    const int line = std::min(int(Ed->SendScintilla(Sci::SCI_LINEFROMPOSITION, (unsigned long)position)),
                              int(StartState.size()) - 1);
    if (linesAdded > 0) {
        StartState.insert(StartState.begin() + line + 1, size_t(linesAdded), 0);
        Checked.insert(Checked.begin() + line + 1, size_t(linesAdded), 0);
    } else if (linesAdded < 0) {
        const int gone = std::min(-linesAdded, int(StartState.size()) - line - 1);
        StartState.erase(StartState.begin() + line + 1, StartState.begin() + line + 1 + gone);
        Checked.erase(Checked.begin() + line + 1, Checked.begin() + line + 1 + gone);
    }
    if (int(StartState.size()) != count) { // the notices and the text disagree: start again
        Restart();
        return;
    }
    const int last = line + std::max(0, linesAdded);
    std::fill(Checked.begin() + line, Checked.begin() + last + 1, 0);
    int known = std::max(StatesValid, KnownTo);
    if (known > line)
        known += linesAdded;
    KnownTo = std::min(std::max(known, line + 1), count);
    if (DirtyEnd > line)
        DirtyEnd += linesAdded;
    DirtyEnd = std::max(DirtyEnd, last);
    // The changed line's own starting state still holds, hence line + 1; those after it have to be
    // confirmed.
    StatesValid = std::min(StatesValid, line + 1);
    NextUnchecked = std::min(NextUnchecked, line);
    // Starting a running timer begins its wait again, so a burst of keys leads to one check after
    // the last.
    Pause.start(PauseMs);
}

void SpellUnderline::Restart()
{
    Pause.stop();
    Idle.stop();
    ClearAll();
    const int count = int(Ed->SendScintilla(Sci::SCI_GETLINECOUNT));
    StartState.assign(size_t(count), 0);
    Checked.assign(size_t(count), 0);
    StatesValid = 1;
    KnownTo = 0;
    // With DirtyEnd at the line count, EnsureStates cannot take its jump to KnownTo and reads the
    // states through to the end.
    DirtyEnd = count;
    NextUnchecked = 0;
    if (SpellService::Instance().On())
        Pause.start(30);
}

bool SpellUnderline::Ready()
{
    SpellService& service = SpellService::Instance();
    // Asking for the dictionary also starts its reading, so the first check with the switch on
    // sets it going.
    if (!service.On() || !service.Dictionary())
        return false;
    auto names = Host.Words().KeyWords.Snapshot();
    // Snapshots are compared by pointer, so unchanged names cost no copying. The first one arrives
    // before any line has been checked; only a later one sends all lines back.
    if (names != NamesFrom) {
        const bool first = !NamesFrom;
        Names.Assign(*names);
        NamesFrom = names;
        if (!first) {
            std::fill(Checked.begin(), Checked.end(), 0);
            NextUnchecked = 0;
        }
    }
    return true;
}

void SpellUnderline::ReadLine(int line)
{
    const long start = Ed->SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long length = Ed->SendScintilla(Sci::SCI_LINELENGTH, line);
    // Points into Scintilla's own text and is no copy, so it must be used before the text changes.
    // The length includes the line end's bytes.
    LineUtf8 = reinterpret_cast<const char*>(
        Ed->SendScintilla(Sci::SCI_GETRANGEPOINTER, (unsigned long)start, length));
    LineStart = start;
    LineLength = LineUtf8 ? length : 0;
    try {
        Line = Utf8ToWin1251(std::string_view(LineUtf8 ? LineUtf8 : "", size_t(LineLength)));
    } catch (const ECodePage&) {
        Line.clear(); // only a program can have put such a character in; it reads as no words
    }
}

void SpellUnderline::EnsureStates(int upTo)
{
    const int count = int(StartState.size());
    upTo = std::min(upTo, count);
    const bool comments = SpellService::Instance().Comments();
    while (StatesValid < upTo) {
        // Line l is the last one with a right state, and scanning it yields the state of l + 1.
        // StatesValid is below the line count here, so that entry exists.
        const int l = StatesValid - 1;
        ReadLine(l);
        Words.clear();
        const int end = FindSpellWords(Line, StartState[size_t(l)], Names, comments, Words);
        ++StatesValid;
        if (StartState[size_t(l + 1)] != end) {
            StartState[size_t(l + 1)] = end;
            Checked[size_t(l + 1)] = 0;
            NextUnchecked = std::min(NextUnchecked, l + 1);
        } else if (l + 1 > DirtyEnd) {
            // Below the changes the states read as before: the rest known still holds.
            StatesValid = std::max(StatesValid, KnownTo);
            DirtyEnd = -1;
        }
    }
}

// Relies on StartState for this line being read or guessed already, and on the caller having
// passed Ready.
void SpellUnderline::CheckLine(int line)
{
    SpellService& service = SpellService::Instance();
    ReadLine(line);
    Words.clear();
    FindSpellWords(Line, StartState[size_t(line)], Names, service.Comments(), Words);
    Ed->SendScintilla(Sci::SCI_SETINDICATORCURRENT, Indicator);
    // The old marks go first, so a word since corrected does not stay underlined.
    Ed->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, (unsigned long)LineStart, LineLength);
    // Looking up the project goes through the registry, so it is done once per line and not for a
    // line without words.
    const std::string projectFile = Words.empty() ? std::string() : ProjectFile();
    for (const SpellWord& w : Words) {
        if (service.Knows(Line.substr(size_t(w.Start), size_t(w.Length)), projectFile))
            continue;
        // Word positions count Windows-1251 bytes, while the indicator needs the editor's UTF-8
        // ones.
        const long from = Utf8Offset(LineUtf8, LineLength, w.Start);
        const long to = Utf8Offset(LineUtf8, LineLength, w.Start + w.Length);
        Ed->SendScintilla(Sci::SCI_INDICATORFILLRANGE, (unsigned long)(LineStart + from), to - from);
    }
    Checked[size_t(line)] = 1;
}

void SpellUnderline::CheckVisible()
{
    if (!Ready())
        return;
    const long firstShown = Ed->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long rows = Ed->SendScintilla(Sci::SCI_LINESONSCREEN);
    const int count = int(StartState.size());
    // Scintilla counts the rows on screen after folding and wrapping, so both ends are turned back
    // into lines of the text.
    const int first = int(Ed->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstShown));
    const int last = std::min(count - 1, int(Ed->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstShown + rows)));
    // Guessing serves a jump far past the states read: with StatesValid 200 and first 5000 the gap
    // of 4800 is over GuessFrom. A page starting before KnownTo goes through EnsureStates, which
    // may get there by its jump.
    if (first - StatesValid > GuessFrom && first >= KnownTo)
        GuessStates(first, last);
    else
        EnsureStates(last + 1);
    for (int l = first; l <= last; ++l)
        if (!Checked[size_t(l)])
            CheckLine(l);
}

void SpellUnderline::GuessStates(int first, int last)
{
    // Far below the states read so far, the page starts from the room line above it,
    // where HTML begins again; the slices read the real states later and look again
    // at any line that starts otherwise than guessed.
    int from = first;
    while (from > StatesValid && first - from < GuessFrom) {
        ReadLine(from);
        const size_t start = Line.find_first_not_of(" \t");
        if (start != std::string::npos && Line[start] == ':')
            break;
        --from;
    }
    // With no such line in reach, or on meeting lines whose states are right, the real states are
    // read down to the page, however many lines that takes.
    if (first - from >= GuessFrom || from <= StatesValid) {
        EnsureStates(last + 1);
        return;
    }
    const bool comments = SpellService::Instance().Comments();
    int state = 0;
    for (int l = from; l <= last; ++l) {
        // StatesValid is not raised, so this stays a guess that EnsureStates later compares with
        // the real state.
        StartState[size_t(l)] = state;
        ReadLine(l);
        Words.clear();
        state = FindSpellWords(Line, state, Names, comments, Words);
    }
    if (last + 1 < int(StartState.size()))
        StartState[size_t(last + 1)] = state;
}

bool SpellUnderline::CheckSlice(int sliceMs)
{
    if (!Ready())
        return false;
    QElapsedTimer clock;
    clock.start();
    const int count = int(StartState.size());
    for (int done = 0;; ++done) {
        while (NextUnchecked < count && Checked[size_t(NextUnchecked)])
            ++NextUnchecked;
        if (NextUnchecked >= count) {
            // A state found changed further down sends the slices back there.
            EnsureStates(count);
            if (NextUnchecked >= count)
                return false;
        }
        // This may find a changed state and move NextUnchecked back to an earlier line, so the
        // flag is asked again before the check.
        EnsureStates(NextUnchecked + 1);
        if (!Checked[size_t(NextUnchecked)])
            CheckLine(NextUnchecked);
        // The clock is read after every 16th line only, so a slice can run somewhat past sliceMs.
        if ((done & 15) == 15 && clock.elapsed() >= sliceMs)
            return true;
    }
}

void SpellUnderline::CheckAll()
{
    // 1 << 30 ms is about 12 days, so in practice one call runs until nothing is left; without a
    // dictionary it returns at once.
    while (CheckSlice(1 << 30)) {
    }
}

bool SpellUnderline::FlaggedWordAt(long position, long& start, long& end) const
{
    // The position before is tried as well, so a caret right behind the word still finds it: for a
    // word in bytes 4 to 9, position 10 misses and 9 hits.
    for (long p : {position, position - 1}) {
        if (p < 0 || !Ed->SendScintilla(Sci::SCI_INDICATORVALUEAT, Indicator, p))
            continue;
        start = Ed->SendScintilla(Sci::SCI_INDICATORSTART, Indicator, p);
        end = Ed->SendScintilla(Sci::SCI_INDICATOREND, Indicator, p);
        return end > start;
    }
    return false;
}

void SpellUnderline::ClearAll()
{
    // Clearing acts on whichever indicator is current, so this one is selected first and other
    // indicators keep their marks.
    Ed->SendScintilla(Sci::SCI_SETINDICATORCURRENT, Indicator);
    Ed->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0UL, Ed->SendScintilla(Sci::SCI_GETLENGTH));
}
