// The room index of a generated project of 50 modules and 2,000 rooms (room names its own
// per module, links to rooms of the module and of the next one): built from the texts, a
// keystroke's update, the problems after an edit; and a quick-open keystroke over 20,000
// rooms in the real box.
#include "BenchHost.h"
#include "Timing.h"
#include "generators.h"

#include "editor/ProjectRooms.h"
#include "editor/QuickOpenBox.h"
#include "editor/core/RoomIndex.h"
#include "editor/core/RoomProblems.h"

#include <QLineEdit>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {
// Each module's room names take the module's suffix; a link's target takes it too, or
// now and then the next module's (a link across modules).
std::vector<TextLines> RoomProject(int modules, int roomsPerModule, uint64_t seed)
{
    std::vector<TextLines> texts;
    for (int m = 0; m < modules; ++m) {
        LineList lines = gen::Script(size_t(roomsPerModule) * 20, seed + uint64_t(m));
        const std::string own = "_m" + std::to_string(m);
        const std::string next = "_m" + std::to_string((m + 1) % modules);
        int k = 0;
        for (std::string& line : lines) {
            if (!line.empty() && line[0] == ':') {
                line += own;
                continue;
            }
            for (const char* form : {"href=\"", "goto_room(\""}) {
                const size_t at = line.find(form);
                if (at == std::string::npos)
                    continue;
                const size_t close = line.find('"', at + std::strlen(form));
                if (close != std::string::npos)
                    line.insert(close, ++k % 10 == 0 ? next : own);
            }
        }
        texts.emplace_back(lines);
    }
    return texts;
}

size_t RoomCount(const RoomIndex& index)
{
    return index.Graph(1).Rooms.size();
}

RoomIndex BuiltIndex(const std::vector<TextLines>& texts)
{
    RoomIndex index;
    for (size_t m = 0; m < texts.size(); ++m)
        index.SetFile(1, "module" + std::to_string(m) + ".pua", m == 0, texts[m]);
    return index;
}

// What a project open does on the caller's side once the reading threads scanned the
// texts, and, as the worst case, scanning them all on one thread: the whole index and
// one graph of it.
void RoomIndex_Build(benchmark::State& state)
{
    const std::vector<TextLines> texts = RoomProject(50, 40, 900);
    const bool scannedAhead = state.range(0) == 1;
    std::vector<FileFacts> ahead;
    for (const TextLines& t : texts)
        ahead.push_back(ScanRoomFile(t, LinkPatterns()));
    size_t rooms = 0;
    for (auto _ : state) {
        std::vector<FileFacts> facts = ahead; // copied outside the timing
        state.SetIterationTime(TimeOf([&] {
            RoomIndex index;
            for (size_t m = 0; m < texts.size(); ++m)
                index.SetFile(1, "module" + std::to_string(m) + ".pua", m == 0, texts[m],
                              scannedAhead ? std::move(facts[m]) : FileFacts());
            rooms = RoomCount(index);
        }));
    }
    state.counters["rooms"] = double(rooms);
    state.counters["lines"] = double(texts.size() * texts[0].size());
}

// One character typed into the middle line of a module, and taken out again: the index's
// update for each.
void RoomIndex_Keystroke(benchmark::State& state)
{
    const std::vector<TextLines> texts = RoomProject(50, 40, 900);
    RoomIndex index = BuiltIndex(texts);
    const std::string file = "module25.pua";
    const size_t line = texts[25].size() / 2;
    const std::string before(texts[25][line]);
    const std::string after = before.substr(0, before.size() / 2) + "x" + before.substr(before.size() / 2);
    bool typed = false;
    for (auto _ : state) {
        index.ReplaceLines(1, file, line, 1, {typed ? before : after}, [&](size_t k) { return std::string(texts[25][k]); });
        typed = !typed;
    }
    state.counters["rooms"] = double(RoomCount(index));
}

// The same in a 1,000,000-line file: the update must not grow with the file.
void RoomIndex_KeystrokeHugeFile(benchmark::State& state)
{
    const TextLines text(gen::Script(1000000, 77));
    RoomIndex index;
    index.SetFile(1, "huge.pua", true, text);
    const size_t line = text.size() / 2;
    const std::string before(text[line]);
    const std::string after = before.substr(0, before.size() / 2) + "x" + before.substr(before.size() / 2);
    bool typed = false;
    for (auto _ : state) {
        index.ReplaceLines(1, "huge.pua", line, 1, {typed ? before : after}, [&](size_t k) { return std::string(text[k]); });
        typed = !typed;
    }
    state.counters["lines"] = double(text.size());
}

// After a keystroke in a link (its target changed), the project's graph and every check.
void RoomProblems_AfterEdit(benchmark::State& state)
{
    const std::vector<TextLines> texts = RoomProject(50, 40, 900);
    RoomIndex index = BuiltIndex(texts);
    const std::string file = "module25.pua";
    size_t line = 0;
    while (texts[25][line].find("href=\"") == std::string_view::npos)
        ++line;
    const std::string before(texts[25][line]);
    const std::string after = before.substr(0, before.find("href=\"") + 6) + "x" + before.substr(before.find("href=\"") + 6);
    bool typed = false;
    size_t problems = 0;
    for (auto _ : state) {
        index.ReplaceLines(1, file, line, 1, {typed ? before : after}, [&](size_t k) { return std::string(texts[25][k]); });
        typed = !typed;
        problems = FindRoomProblems(index.Graph(1), RoomChecks()).size();
    }
    state.counters["problems"] = double(problems);
    state.counters["rooms"] = double(RoomCount(index));
}

// Quick open over 20,000 rooms of one project in the real box: each key typed into its
// search field, the list narrowed and filled; the mean per key of a six-letter word.
void QuickOpen_Keystroke(benchmark::State& state)
{
    BenchHost host;
    const int number = host.AddProject("quick open bench");
    const std::vector<TextLines> texts = RoomProject(100, 200, 700);
    for (size_t m = 0; m < texts.size(); ++m)
        host.AddModule(number, "module" + std::to_string(m) + ".pua", texts[m]);
    ProjectRooms rooms(host);
    QuickOpenBox box(host, rooms, &host.Main);
    box.Open();
    Settle();
    const QString word = QString::fromUtf8("комн_1");
    int shown = 0;
    for (auto _ : state) {
        box.Pattern->clear();
        double seconds = 0;
        for (QChar c : word)
            seconds += TimeOf([&] { TypeChar(box.Pattern, c); });
        state.SetIterationTime(seconds / double(word.size()));
        shown = box.List->count();
    }
    state.counters["rooms"] = double(rooms.Graph(number).Rooms.size());
    state.counters["shown"] = shown;
    box.hide();
    host.Reset();
}
} // namespace

BENCHMARK(RoomIndex_Build)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(RoomIndex_Keystroke)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(RoomIndex_KeystrokeHugeFile)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(RoomProblems_AfterEdit)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(QuickOpen_Keystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
