// The benchmark program: runs every benchmark, then prints one table of figures and
// goals computed from what this run measured.
#include "BenchApp.h"
#include "Results.h"

#include "app/AllocatorTuning.h"
#include "app/AppStyle.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The cells are finished text before a row is stored, so printing needs nothing but their lengths.
struct Row {
    std::string Name;
    std::string Figure;
    std::string Goal;
    std::string Met; // "yes", "NO", "-" for a figure without a goal, "not run"
};

// Collects rows in the order of the calls and prints them at the end. A method that finds no
// result for its benchmark adds a "not run" row instead of leaving the row out, so a filtered run
// still shows which goals were not tested.
class Table {
public:
    explicit Table(const CollectingReporter& results) : R(results) {}

    // Looks a result up by the benchmark's name with its arguments after slashes, as in
    // "Typing_TForm2/1000". The optional is empty when there is no such result, and callers must
    // test it before use.
    std::optional<Measured> Get(const std::string& name) const { return R.Get(name); }

    // Other methods leave early with return NotRun(...), which is allowed because both return
    // void. The goal is kept in the row so that the reader sees what was not checked.
    void NotRun(const std::string& name, const std::string& goal)
    {
        Rows.push_back({name, "not run (filtered out or failed)", goal, "not run"});
    }

    // A row whose benchmark could not run on this machine, and why.
    void CannotRun(const std::string& name, const std::string& why, const std::string& goal)
    {
        Rows.push_back({name, "cannot run here: " + why, goal, "not run"});
    }

    // a / b against a highest ratio.
    void Ratio(const std::string& name, const std::string& a, const std::string& b, double limit,
               const std::string& limitText)
    {
        // The zero check on y guards the division below. Both benchmarks must have run; one alone
        // gives a "not run" row.
        auto x = Get(a), y = Get(b);
        if (!x || !y || y->Seconds <= 0)
            return NotRun(name, "<= " + limitText);
        // For example 3 ms over 2 ms gives 1.50, which meets a limit of 2. The verdict uses the
        // full ratio, not the rounded text, so a figure that rounds to the limit can still say NO.
        const double ratio = x->Seconds / y->Seconds;
        Rows.push_back({name,
                        FormatNumber(ratio, 2) + "  (" + FormatSeconds(x->Seconds) + " / " + FormatSeconds(y->Seconds) + ")",
                        "<= " + limitText, ratio <= limit ? "yes" : "NO"});
    }

    // Two times measured side by side in one benchmark, against a highest ratio.
    void CounterRatio(const std::string& name, const std::string& bench, const std::string& a,
                      const std::string& b, double limit, const std::string& limitText)
    {
        // Both times are counters of one result, so they come from the same run of one benchmark,
        // unlike in Ratio. A divisor of zero or less ends in a "not run" row instead of a
        // division.
        auto m = Get(bench);
        if (!m || m->Counters[b] <= 0)
            return NotRun(name, "<= " + limitText);
        const double x = m->Counters[a], y = m->Counters[b];
        const double ratio = x / y;
        Rows.push_back({name, FormatNumber(ratio, 2) + "  (" + FormatSeconds(x) + " / " + FormatSeconds(y) + ")",
                        "<= " + limitText, ratio <= limit ? "yes" : "NO"});
    }

    // One time against a longest time.
    void Time(const std::string& name, const std::string& bench, double limit)
    {
        // Limits and measured times are in seconds, so 1e-3 stands for one millisecond. The goal
        // text is made from the limit and cannot drift from it.
        auto x = Get(bench);
        if (!x)
            return NotRun(name, "<= " + FormatSeconds(limit));
        Rows.push_back({name, FormatSeconds(x->Seconds), "<= " + FormatSeconds(limit),
                        x->Seconds <= limit ? "yes" : "NO"});
    }

    // A figure computed by the caller against its goal.
    void Check(const std::string& name, const std::string& figure, const std::string& goal, bool met)
    {
        // The goal text is not read, only shown: the caller decides met, and has to keep text and
        // comparison in step when a limit changes.
        Rows.push_back({name, figure, goal, met ? "yes" : "NO"});
    }

    // For figures that are shown without being judged; the dash keeps them apart from both yes and
    // NO.
    void Report(const std::string& name, const std::string& figure) { Rows.push_back({name, figure, "report", "-"}); }

    void Print() const
    {
        const char* headers[] = {"row", "figure", "goal", "met"};
        // Starts with the lengths of the four headers, so a column is never narrower than its
        // title. A renamed header needs its number changed here.
        size_t width[4] = {3, 6, 4, 3};
        // Pointers to the cells let the loop below go over the four fields by index without
        // copying them. They stay valid because Print does not change Rows.
        auto cells = [](const Row& r) { return std::vector<const std::string*>{&r.Name, &r.Figure, &r.Goal, &r.Met}; };
        for (const Row& r : Rows) {
            auto c = cells(r);
            for (int i = 0; i < 4; ++i)
                width[i] = std::max(width[i], c[size_t(i)]->size());
        }
        auto line = [&](const char* const* texts) {
            std::string out = "|";
            for (int i = 0; i < 4; ++i) {
                std::string t = texts[i];
                // Pads with spaces and never cuts, since width is the longest text of the column.
                // Lengths are in bytes, so a non-ASCII label would put its row out of line.
                t.resize(width[i], ' ');
                out += " " + t + " |";
            }
            std::printf("%s\n", out.c_str());
        };
        std::printf("\n");
        line(headers);
        std::string rule = "|";
        // The 2 covers the spaces that line puts around each cell: a column of width 3 gets five
        // dashes, and the result reads as a Markdown table.
        for (size_t w : width)
            rule += std::string(w + 2, '-') + "|";
        std::printf("%s\n", rule.c_str());
        for (const Row& r : Rows) {
            const char* texts[] = {r.Name.c_str(), r.Figure.c_str(), r.Goal.c_str(), r.Met.c_str()};
            line(texts);
        }
    }

private:
    // Only a reference, so the reporter has to outlive the table.
    const CollectingReporter& R;
    std::vector<Row> Rows;
};

// Turns the results into rows, grouped by the number that starts each label. Benchmark and counter
// names here are plain strings that must equal those the benchmarks use: a misspelt benchmark name
// compiles and shows up only as "not run". Labels are often written twice, for the result and for
// its absence, and both copies have to change together.
void PrintTable(const CollectingReporter& results)
{
    Table t(results);

    t.CounterRatio("1 XML load 10 MB: TXmlDDocument / QXmlStreamReader", "XmlLoad_TXmlDDocumentVsQXmlStreamReader",
                   "ours_s", "qt_s", 1.0, "1.0");
    t.CounterRatio("2 Highlight 100k lines: ScriptHighlighter / QsciLexerLua",
                   "Highlight_ScriptHighlighterVsQsciLexerLua", "ours_s", "lua_s", 1.0, "1.0");
    t.CounterRatio("2 Highlight 100k lines, exact Lua mode: ScriptHighlighter / QsciLexerLua",
                   "Highlight_ExactLuaVsQsciLexerLua", "ours_s", "lua_s", 1.0, "1.0");
    // Lines per second in millions: 100,000 lines in 0.05 s give 2.00. The test for Seconds above
    // 0 keeps the division defined.
    if (auto o = t.Get("Outline_OutlineText"); o && o->Seconds > 0)
        t.Report("3 OutlineText 100k lines",
                 FormatNumber(o->Counters["lines"] / o->Seconds / 1e6, 2) + " M lines/s  (" + FormatSeconds(o->Seconds) + ")");
    else
        t.NotRun("3 OutlineText 100k lines", "report");

    t.Time("4 Typed char, editor window, 1k lines", "Typing_TForm2/1000", 1e-3);
    t.Time("4 Typed char, editor window, 100k lines", "Typing_TForm2/100000", 1e-3);
    // The text is a hundred times longer but the key may take only twice as long, so a cost that
    // grows in step with the text fails this row even when both times are small.
    t.Ratio("4 Typed char, editor window: 100k / 1k", "Typing_TForm2/100000", "Typing_TForm2/1000", 2.0, "2");
    // Only the first element names its type: the loop deduces the list's element type from it, and
    // the other braces are converted to that. Without it the list would not compile.
    for (const auto& [label, bench] : {std::pair<std::string, std::string>{"bare QsciScintilla", "Typing_BareEditor"},
                                       {"settings+features, no lexer", "Typing_EditorSettings"}}) {
        auto small = t.Get(bench + "/1000"), large = t.Get(bench + "/100000");
        if (small && large)
            t.Report("4 Typed char, " + label + ": 1k / 100k",
                     FormatSeconds(small->Seconds) + " / " + FormatSeconds(large->Seconds));
        else
            t.NotRun("4 Typed char, " + label + ": 1k / 100k", "report");
    }
    for (const auto& [label, bench] : {std::pair<std::string, std::string>{"editor window", "Typing_TForm2"},
                                       {"bare QsciScintilla", "Typing_BareEditor"},
                                       {"settings+features, no lexer", "Typing_EditorSettings"}}) {
        auto small = t.Get(bench + "/1000"), large = t.Get(bench + "/100000");
        // paint_ms is in milliseconds while FormatSeconds takes seconds, hence the division by
        // 1e3. The ending of a counter's name, _ms or _s, tells which unit it holds.
        if (small && large)
            t.Report("4 The paint after it, " + label + ": 1k / 100k",
                     FormatSeconds(small->Counters["paint_ms"] / 1e3) + " / "
                         + FormatSeconds(large->Counters["paint_ms"] / 1e3));
        else
            t.NotRun("4 The paint after it, " + label + ": 1k / 100k", "report");
    }

    // The limit is 2 ms here, twice that of the same key in a text that is not being wrapped.
    t.Time("4 Typed char, editor window, 100k lines, while the text just opened is wrapped",
           "Typing_TForm2WhileWrapping/100000", 2e-3);
    // The longest turn is compared in milliseconds, as the counter holds it, and divided by 1e3
    // only for display. The mean is shown beside it but not judged.
    if (auto w = t.Get("Typing_TForm2WhileWrapping/100000"))
        t.Check("4 The longest turn of the event loop after such a key", FormatSeconds(w->Counters["longest_turn_ms"] / 1e3)
                    + "  (mean " + FormatSeconds(w->Counters["turn_ms"] / 1e3) + ")",
                "<= 16 ms", w->Counters["longest_turn_ms"] <= 16);
    else
        t.NotRun("4 The longest turn of the event loop after such a key", "<= 16 ms");
    // The size serves both as text in the label and as the benchmark's argument. This counter is
    // in seconds, so the same 16 ms goal is written as 16e-3.
    for (const char* size : {"4", "16"}) {
        const std::string name = std::string("4 A ") + size + " MB text opened: the longest turn of the event loop until it is wrapped";
        if (auto w = t.Get(std::string("Wrap_AfterOpening/") + size))
            t.Check(name, FormatSeconds(w->Counters["longest_turn_s"]) + "  (wrapped in " + FormatSeconds(w->Seconds)
                              + ", shown in " + FormatSeconds(w->Counters["open_s"]) + ")",
                    "<= 16 ms", w->Counters["longest_turn_s"] <= 16e-3);
        else
            t.NotRun(name, "<= 16 ms");
    }
    // Only the time per key is held to the goal. The worst key and the paint stand in the figure
    // for the reader and cannot turn the row to NO.
    if (auto b = t.Get("Typing_BlockOpener"))
        t.Check("4 \"<lua>--[[\" typed mid-file, editor window, 100k lines: per key",
                FormatSeconds(b->Seconds) + "  (worst key " + FormatSeconds(b->Counters["worst_key_ms"] / 1e3)
                    + ", paint after a key " + FormatSeconds(b->Counters["paint_ms"] / 1e3) + ")",
                "<= 2.00 ms", b->Seconds <= 2e-3);
    else
        t.NotRun("4 \"<lua>--[[\" typed mid-file, editor window, 100k lines: per key", "<= 2.00 ms");

    t.Time("5 Completion 50k entries: per typed char", "Completion_TypeWord", 5e-3);
    t.Time("5 Completion 50k entries: Backspace (widens)", "Completion_Backspace", 5e-3);

    {
        auto small = t.Get("KeywordList_Add/10000"), large = t.Get("KeywordList_Add/100000");
        if (small && large) {
            t.Report("6 KeywordList: add 10k / 100k room names",
                     FormatSeconds(small->Seconds) + " / " + FormatSeconds(large->Seconds));
        } else {
            t.NotRun("6 KeywordList: add 10k / 100k room names", "report");
        }
        // How much an n log n cost grows from 10,000 to 100,000 entries: ten times the entries,
        // each 5/4 as dear, so 12.5. The base of the logarithm cancels out.
        const double bound = 10 * std::log(1e5) / std::log(1e4);
        t.Ratio("6 KeywordList: 100k / 10k (n log n)", "KeywordList_Add/100000", "KeywordList_Add/10000", bound,
                FormatNumber(bound, 1));
    }

    // This row and the next divide by the same std::search time, so without Find_StdSearch neither
    // can be worked out.
    t.Ratio("7 Find next 16 MB / std::search", "Find_FindNext", "Find_StdSearch", 2.0, "2");
    t.Ratio("7 Find next 16 MB after an edit / std::search", "Find_FindNextAfterAnEdit", "Find_StdSearch", 2.0, "2");
    {
        auto a = t.Get("Find_FirstFindAfterOpening/1"), b = t.Get("Find_FirstFindAfterOpening/4"),
             c = t.Get("Find_FirstFindAfterOpening/16");
        // All three sizes are needed even for the second row, which uses only the 16 MB one; if
        // one was filtered out, both rows say "not run".
        if (a && b && c) {
            t.Report("7 First find after opening, match at the end: 1 MB / 4 MB / 16 MB",
                     FormatSeconds(a->Seconds) + " / " + FormatSeconds(b->Seconds) + " / " + FormatSeconds(c->Seconds)
                         + "  (the paint after it: " + FormatSeconds(a->Counters["paint_s"]) + " / "
                         + FormatSeconds(b->Counters["paint_s"]) + " / " + FormatSeconds(c->Counters["paint_s"]) + ")");
            // What the user waits for is the search and the paint together: 0.15 s and 0.06 s make
            // 0.21 s and miss the goal, though each alone is below it.
            const double shown = c->Seconds + c->Counters["paint_s"];
            t.Check("7 First find after opening 16 MB, to the match shown (find + paint)", FormatSeconds(shown),
                    "<= 200 ms", shown <= 0.2);
        } else {
            t.NotRun("7 First find after opening, match at the end: 1 MB / 4 MB / 16 MB", "report");
            t.NotRun("7 First find after opening 16 MB, to the match shown (find + paint)", "<= 200 ms");
        }
    }
    if (auto j = t.Get("Jump_AfterOpening/16")) {
        const double shown = j->Seconds + j->Counters["paint_s"];
        t.Check("7 Landmark jump near the end right after opening 16 MB (jump + paint)",
                FormatSeconds(shown) + "  (" + FormatSeconds(j->Seconds) + " + " + FormatSeconds(j->Counters["paint_s"]) + ")",
                "<= 200 ms", shown <= 0.2);
    } else
        t.NotRun("7 Landmark jump near the end right after opening 16 MB (jump + paint)", "<= 200 ms");
    // Ten times the occurrences may take twelve times as long, which allows linear growth and a
    // fifth more; a quadratic cost would come near 100.
    t.Ratio("8 Replace-all 10k / 1k occurrences", "ReplaceAll/10000", "ReplaceAll/1000", 12.0, "12");
    {
        // The goal applies to the 10,000 occurrences alone; the smaller run is there for
        // comparison, but has to be present for the row to be filled.
        auto small = t.Get("ReplaceAll/1000"), large = t.Get("ReplaceAll/10000");
        if (small && large)
            t.Check("8 The paint after replace-all: 1k / 10k occurrences",
                    FormatSeconds(small->Counters["paint_s"]) + " / " + FormatSeconds(large->Counters["paint_s"]),
                    "10k <= 50 ms", large->Counters["paint_s"] <= 50e-3);
        else
            t.NotRun("8 The paint after replace-all: 1k / 10k occurrences", "10k <= 50 ms");
    }
    t.Ratio("9 Open scale project / read its bytes", "ScaleProject_ReadProjectFile", "ScaleProject_ReadBytes", 3.0, "3");
    t.CounterRatio("9 First open in a fresh process / raw read in a fresh process", "ScaleProject_FirstOpen/0", "open_s",
                   "read_s", 3.0, "3");
    t.CounterRatio("9 The same on two cores (taskset -c 0,1)", "ScaleProject_FirstOpen/2", "open_s", "read_s", 3.0, "3");
    // The 202 in the figure is fixed text, not a measurement. It fits a ScaleProject of 200
    // modules: the project file, main.pua and one file per module. Another size in the benchmark
    // needs another number here.
    if (auto open = t.Get("ScaleProject_ReadProjectFile"), save = t.Get("ScaleProject_Save");
        open && save && open->Seconds > 0 && save->Seconds > 0)
        t.Report("9 Open / save the scale project",
                 FormatSeconds(open->Seconds) + " / " + FormatSeconds(save->Seconds) + "  (202 files, atomic writes)");
    else
        t.NotRun("9 Open / save the scale project", "report");

    // Each case carries its own limit for the median. The last value says whether the ratio to a
    // memchr pass is judged or only reported: of the three, only the 200-module project is held to
    // it.
    for (const auto& [label, bench, limit, ratioGoal] :
         {std::tuple<std::string, std::string, double, bool>{"200 modules x 2,000 lines, 20 editors", "Enter_Project/200", 16e-3, true},
          {"1,000 modules x 2,000 lines, 20 editors", "Enter_Project/1000", 100e-3, false},
          {"one 100,000-line file", "Enter_LargeFile", 16e-3, false}}) {
        const std::string name = "10 Enter-key refresh, " + label;
        auto e = t.Get(bench);
        // scan is a divisor below, so a run without a usable memchr time counts as not run for all
        // four rows of the case.
        if (e && e->Counters["median_s"] > 0 && e->Counters["memchr_s"] > 0) {
            const double median = e->Counters["median_s"], scan = e->Counters["memchr_s"];
            t.Check(name + ": median", FormatSeconds(median) + "  (" + FormatNumber(e->Counters["project_lines"] / 1e3, 0)
                                           + "k lines, " + FormatNumber(e->Counters["outline_entries"], 0) + " landmarks)",
                    "<= " + FormatSeconds(limit), median <= limit);
            // For example a median of 8 ms against a scan of 2 ms gives 4.0, which still meets "<=
            // 4". The text is built once because both branches below show it.
            const std::string ratio = FormatNumber(median / scan, 1) + "  (" + FormatSeconds(median) + " / "
                + FormatSeconds(scan) + ": memchr of an absent byte over each line, "
                + FormatNumber(e->Counters["project_MB"], 1) + " MB)";
            if (ratioGoal)
                t.Check(name + " / one memchr pass", ratio, "<= 4", median / scan <= 4);
            else
                t.Report(name + " / one memchr pass", ratio);
            t.Report(name + " / memchr over the joined bytes",
                     FormatNumber(median / e->Counters["memchr_joined_s"], 1) + "  (" + FormatSeconds(median) + " / "
                         + FormatSeconds(e->Counters["memchr_joined_s"]) + ")");
            t.Report(name + ": the first Enter after reading the project", FormatSeconds(e->Counters["first_s"]));
        } else {
            // The same four rows as above, in the same order. A row added to one branch belongs in
            // the other as well.
            t.NotRun(name + ": median", "<= " + FormatSeconds(limit));
            t.NotRun(name + " / one memchr pass", ratioGoal ? "<= 4" : "report");
            t.NotRun(name + " / memchr over the joined bytes", "report");
            t.NotRun(name + ": the first Enter after reading the project", "report");
        }
    }

    {
        // Shared by the four outcomes below, so the row has the same label whether it holds a
        // ratio, a reason or nothing.
        const std::string name = "11 Restored session (10 projects x 50 modules, 20 windows) fully painted on X / Geany on its 20 files";
        const std::string goal = "<= 0.5";
        auto s = t.Get("Startup_RestoreSession");
        // The outcomes in order: both times known, so a ratio; a result without a Geany time; no
        // result but a recorded error, whose message is shown; and neither, which is what a filter
        // leaves.
        if (s && s->Counters["geany_s"] > 0) {
            auto& c = s->Counters;
            // The goal is to need at most half of Geany's time: 0.8 s against 2.0 s gives 0.40 and
            // passes. The square brackets in the figure hold the shortest and longest run of each
            // side.
            const double ours = c["zide_s"], peer = c["geany_s"];
            t.Check(name, FormatNumber(ours / peer, 2) + "  (" + FormatSeconds(ours) + " [" + FormatSeconds(c["zide_min_s"]) + " - "
                              + FormatSeconds(c["zide_max_s"]) + "] / " + FormatSeconds(peer) + " [" + FormatSeconds(c["geany_min_s"])
                              + " - " + FormatSeconds(c["geany_max_s"]) + "], spawn to the screen settled"
                              + (c["window_manager"] > 0 ? "" : ", no window manager") + ")",
                    goal, ours <= 0.5 * peer);
        } else if (s) {
            t.CannotRun(name, "Geany is not installed (scripts/install-deps --bench)", goal);
        } else if (auto why = results.Errors.find("Startup_RestoreSession"); why != results.Errors.end()) {
            t.CannotRun(name, why->second, goal);
        } else {
            t.NotRun(name, goal);
        }
        // Asked again, apart from the chain above, because these two rows need no Geany time and
        // are filled even where the comparison could not run.
        if (s) {
            const double ours = s->Counters["zide_s"], bare = s->Counters["bare_qt_s"], floor = s->Counters["bare_editors_s"];
            t.Report("11 Its floors, painted the same way: bare Qt main window / bare Qt with the 20 files in plain QsciScintilla windows",
                     FormatSeconds(bare) + " / " + FormatSeconds(floor));
            t.Report("11 Restored session / that second floor",
                     FormatNumber(ours / floor, 2) + "  (" + FormatSeconds(ours) + " / " + FormatSeconds(floor) + ")");
        } else {
            t.NotRun("11 Its floors, painted the same way: bare Qt main window / bare Qt with the 20 files in plain QsciScintilla windows", "report");
            t.NotRun("11 Restored session / that second floor", "report");
        }
    }

    if (auto m = t.Get("Memory_ScaleProject20Editors"); m && m->Counters["project_MB"] > 0) {
        // The bare Qt peak is taken off first, so only what the project and editors add is set
        // against the size of the files: (260 - 60) MB over 80 MB gives 2.50.
        const double above = m->Counters["peak_MB"] - m->Counters["bare_qt_peak_MB"], project = m->Counters["project_MB"];
        t.Check("12 Peak memory: scale project + 20 editors, above bare Qt / project bytes",
                FormatNumber(above / project, 2) + "  ((" + FormatNumber(m->Counters["peak_MB"], 0) + " - "
                    + FormatNumber(m->Counters["bare_qt_peak_MB"], 0) + ") MB / " + FormatNumber(project, 1)
                    + " MB of files; " + FormatNumber(m->Counters["open_MB"], 0) + " MB open)",
                "<= 3", above <= 3 * project);
    } else
        t.NotRun("12 Peak memory: scale project + 20 editors, above bare Qt / project bytes", "<= 3");

    // These limits are in seconds, from 0.001 for one millisecond to 1.0. The thousand-module
    // window gets ten times the limit of the hundred-module one, so its cost may grow in step with
    // the modules.
    t.Time("13 Structure window, 100 modules x 2,000 lines", "StructureWindow_Build/100", 0.100);
    t.Time("13 Structure window, 1,000 modules x 2,000 lines", "StructureWindow_Build/1000", 1.0);
    t.Time("17 Room index, 50 modules, 2,000 rooms, scanned on one thread", "RoomIndex_Build/0", 0.020);
    t.Time("17 Room index, the same taken from the reading threads", "RoomIndex_Build/1", 0.020);
    t.Time("17 Room index update after a keystroke", "RoomIndex_Keystroke", 0.001);
    // The same 1 ms as in the row above, so an update that rescans the whole file has no allowance
    // for the million lines.
    t.Time("17 The same in a 1,000,000-line file", "RoomIndex_KeystrokeHugeFile", 0.001);
    t.Time("17 Room problems after an edit (graph and every check)", "RoomProblems_AfterEdit", 0.002);
    t.Time("17 Quick open keystroke over 20,000 rooms", "QuickOpen_Keystroke", 0.005);

    // One result feeds three rows, of which only the first is judged, by the peak after wrapping;
    // the bare Qt figure is shown there but not subtracted, unlike in row 12.
    if (auto m = t.Get("HugeFile_Memory"); m && m->Counters["file_MB"] > 0) {
        auto& c = m->Counters;
        t.Check("14 1,000,000-line file opened in its editor window: peak memory",
                FormatNumber(c["wrapped_peak_MB"], 0) + " MB  (" + FormatNumber(c["file_MB"], 1) + " MB file; bare Qt "
                    + FormatNumber(c["bare_qt_peak_MB"], 0) + " MB)",
                "<= 200 MB", c["wrapped_peak_MB"] <= 200);
        // The last figure is a difference of two counters: what was allocated at the unwrapped
        // reading is taken off, leaving only the growth between the two.
        t.Report("14 Its memory, allocated: before / read / shown / wrapped",
                 FormatNumber(c["base_malloc_MB"], 0) + " / " + FormatNumber(c["read_malloc_MB"], 0) + " / "
                     + FormatNumber(c["shown_malloc_MB"], 0) + " / " + FormatNumber(c["wrapped_malloc_MB"], 0)
                     + " MB  (the bare component holding the same text: "
                     + FormatNumber(c["bare_component_malloc_MB"] - c["unwrapped_malloc_MB"], 0) + " MB)");
        t.Report("14 The same file after Ctrl+End: peak / allocated",
                 FormatNumber(c["at_end_peak_MB"], 0) + " / " + FormatNumber(c["at_end_malloc_MB"], 0) + " MB");
    } else {
        t.NotRun("14 1,000,000-line file opened in its editor window: peak memory", "<= 200 MB");
        t.NotRun("14 Its memory, allocated: before / read / shown / wrapped", "report");
        t.NotRun("14 The same file after Ctrl+End: peak / allocated", "report");
    }
    if (auto u = t.Get("HugeFile_UnfoldAll"))
        t.Check("14 1,000,000-line file: unfold all, with its paint", FormatSeconds(u->Seconds) + "  (fold all "
                    + FormatSeconds(u->Counters["fold_all_s"]) + ")",
                "<= 200 ms", u->Seconds <= 0.2);
    else
        t.NotRun("14 1,000,000-line file: unfold all, with its paint", "<= 200 ms");
    // memchr_s is shown, not divided by; a run without it is still treated as incomplete. The
    // first Enter after opening is reported apart from the median, which alone is judged.
    if (auto e = t.Get("HugeFile_Enter"); e && e->Counters["memchr_s"] > 0)
        t.Check("14 1,000,000-line file: Enter at a line end, median",
                FormatSeconds(e->Counters["median_s"]) + "  (first after opening " + FormatSeconds(e->Counters["first_s"])
                    + "; memchr over each line " + FormatSeconds(e->Counters["memchr_s"]) + ")",
                "<= 50 ms", e->Counters["median_s"] <= 0.05);
    else
        t.NotRun("14 1,000,000-line file: Enter at a line end, median", "<= 50 ms");

    // Only the time on the UI thread is held to 1 ms. The writer thread's time is shown in the
    // same row and may be longer without failing it.
    if (auto j = t.Get("Journal_UIShare"))
        t.Check("15 Recovery journal: the UI thread's share of journaling 1 MB of unsaved text",
                FormatSeconds(j->Seconds) + "  (" + FormatNumber(j->Counters["text_MB"], 2) + " MB; the writer's thread "
                    + FormatNumber(j->Counters["writer_ms"], 1) + " ms)",
                "<= 1 ms", j->Seconds <= 0.001);
    else
        t.NotRun("15 Recovery journal: the UI thread's share of journaling 1 MB of unsaved text", "<= 1 ms");
    // Journaling may add at most a tenth to a key with its paint: 10.5 ms with it and 10 ms
    // without give 1.05 and pass.
    t.CounterRatio("15 Typing into 100,000 lines, a key with its paint: journal on / off", "Journal_Typing", "on_s",
                   "off_s", 1.1, "1.1");
    for (const char* which : {"0", "1"}) {
        // Made a std::string first because == between two char pointers compares addresses, not
        // text.
        const std::string label = std::string(which) == "0" ? "a word of the room texts" : "a Lua call of every module";
        t.Ratio("16 Find in files, 200 modules, " + label + ": panel / grep -F -c -r",
                std::string("FindInFiles_Panel/") + which, std::string("FindInFiles_Grep/") + which, 1.5, "1.5");
        if (auto m = t.Get(std::string("FindInFiles_Panel/") + which); m && m->Counters["first_s"] > 0) {
            // The grep result may be missing while the panel's is present, for instance under a
            // filter. The figure then shows -1 for grep's lines instead of reading an empty
            // optional.
            auto g = t.Get(std::string("FindInFiles_Grep/") + which);
            t.Check("16 Its first results shown, after the start",
                    FormatSeconds(m->Counters["first_s"]) + "  (" + FormatNumber(m->Counters["matches"], 0) + " matches in "
                        + FormatNumber(m->Counters["lines"], 0) + " lines; grep: "
                        + FormatNumber(g ? g->Counters["lines"] : -1, 0) + " lines)",
                    "<= 50 ms", m->Counters["first_s"] <= 0.05);
        } else {
            t.NotRun("16 Its first results shown, after the start", "<= 50 ms");
        }
    }

    // The labels are written by hand beside the arguments; a change in what an argument selects in
    // the benchmark has to be repeated here.
    for (const auto& [arg, label] : {std::pair<std::string, std::string>{"0", "20,000-word script, top"},
                                     {"1", "20,000-word script, middle"},
                                     {"2", "100,000-line script, middle"}}) {
        const std::string name = "18 Spelling: the page on screen, nothing known yet, " + label;
        // The row, word and underline counts are not judged. They show how much work the time
        // covers, so a fast page that asked about no words can be told from a fast check.
        if (auto v = t.Get("Spelling_VisiblePage/" + arg))
            t.Check(name, FormatSeconds(v->Seconds) + "  (" + FormatNumber(v->Counters["rows"], 0) + " rows, "
                              + FormatNumber(v->Counters["words_asked"], 0) + " words asked, "
                              + FormatNumber(v->Counters["underlined"], 0) + " underlined)",
                    "<= 5 ms", v->Seconds <= 5e-3);
        else
            t.NotRun(name, "<= 5 ms");
    }
    for (const auto& [arg, label] : {std::pair<std::string, std::string>{"0", "20,000-word script"},
                                     {"100000", "100,000-line script"}}) {
        const std::string name = "18 Spelling: added to a typed character, " + label;
        // The verdict uses the added_s counter as the benchmark gives it, not on_s minus off_s
        // worked out here. The check after the pause is shown separately and is not part of the
        // goal.
        if (auto k = t.Get("Spelling_Keystroke/" + arg); k && k->Counters["off_s"] > 0) {
            auto& c = k->Counters;
            t.Check(name, FormatSeconds(c["added_s"]) + "  (on " + FormatSeconds(c["on_s"]) + ", off "
                              + FormatSeconds(c["off_s"]) + "; the check after the pause "
                              + FormatSeconds(c["after_pause_s"]) + ")",
                    "<= 0.5 ms", c["added_s"] <= 0.5e-3);
        } else {
            t.NotRun(name, "<= 0.5 ms");
        }
    }

    // The third case has two arguments, 500/300, and belongs to another benchmark; apart picks
    // both its label and its benchmark name.
    for (const auto& [arg, limit] : {std::pair<std::string, double>{"500", 0.3}, {"2000", 1.5}, {"500/300", 0.3}}) {
        const bool apart = arg == "500/300";
        const std::string name = apart ? "19 Room map of 500 rooms, 3 links each, and 300 rooms apart: model, layout, scene"
                                       : "19 Room map of " + arg + " rooms, 3 links each: model, layout (layout thread), scene";
        // Knows two texts only: 0.3 becomes "<= 300 ms" and 1.5 becomes "<= 1.5 s". A case with
        // another limit needs its own text, or the table would show a goal that is not the one
        // tested.
        const std::string goal = limit < 1 ? "<= 300 ms" : "<= 1.5 s";
        // dot and sfdp are Graphviz layout engines, the first layered and the second
        // force-directed; the figure names the one used because their times are not alike. The
        // limit covers the whole measured time, not the layout alone.
        if (auto m = t.Get((apart ? "RoomMap_LayoutAndSceneWithRoomsApart/" : "RoomMap_LayoutAndScene/") + arg); m && m->Counters["rooms"] > 0)
            t.Check(name, FormatSeconds(m->Seconds) + "  (" + (m->Counters["layered"] > 0 ? "dot" : "sfdp") + ": model " + FormatNumber(m->Counters["model_ms"], 1)
                              + " ms, layout " + FormatNumber(m->Counters["layout_ms"], 0) + " ms, scene "
                              + FormatNumber(m->Counters["scene_ms"], 1) + " ms)",
                    goal, m->Seconds <= limit);
        else
            t.NotRun(name, goal);
    }
    // Two arguments: the first selects the view, 0 for the whole map and 1 for natural size, the
    // second the movement, 0 for a pan and 1 for a zoom step.
    for (const auto& [args, label] : {std::pair<std::string, std::string>{"0/0", "whole map in view, a pan"},
                                      {"0/1", "whole map in view, a zoom step"},
                                      {"1/0", "natural size, a pan"},
                                      {"1/1", "natural size, a zoom step"}})
        t.Time("19 Room map of 2,000 rooms, " + label + ", with its repaint", "RoomMap_PanZoomRepaint/" + args, 0.016);

    t.Print();
    // Rows of a failed benchmark mostly say just "not run", so the reasons are listed after the
    // table, under the benchmark's name.
    for (const auto& [name, message] : results.Errors)
        std::printf("FAILED %s: %s\n", name.c_str(), message.c_str());
}

} // namespace

// Sets up Qt, runs the benchmarks that the command line selects, and prints the table from what
// they left in the reporter. Once the arguments are accepted the exit status is 0 whatever the
// table says, so a script has to read the "met" column.
int main(int argc, char** argv)
{
    TuneAllocator(); // as the program does
    // The widget benchmarks run on the offscreen platform whatever the session has.
    PrepareOffscreenApplication();
    // Qt chooses its platform while this object is built, so the offscreen setting has to be made
    // before it. The object must also exist before a benchmark creates a widget.
    QApplication app(argc, argv);
    InstallAppStyle(); // as the IDE does

    // Takes the library's own flags out of argv, as QApplication has done with Qt's; whatever is
    // left after both is unknown and ends the program before a long run starts.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Lives until the end of main, since PrintTable and its Table only refer to it.
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintTable(reporter);
    // Runs after the table is printed and while app still exists, as app is destroyed only when
    // main returns.
    RunBenchExitHooks();
    benchmark::Shutdown();
    return 0;
}
