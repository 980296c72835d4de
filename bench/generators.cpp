/*
 * Builds the benchmarks' inputs out of one small random source. Words come from a fixed pool,
 * sentences from words, and the script blocks, rooms and functions from sentences; Script strings
 * blocks together until it has enough lines, and the larger inputs reuse Script or RoomName.
 * Random is passed by reference through the helpers, so the order of draws is part of the result:
 * one draw more or less in a helper changes the text after it for the same seed. ScaleProject puts
 * such scripts on disk with a project file listing them.
 */
#include "generators.h"

#include "support/ModelText.h"

#include "project/ProjectFileFormat.h"
#include "project/Registry.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace gen {

// Advances State by three shift-and-xor steps and returns 32 bits of it multiplied by an odd
// constant. These steps would keep a zero state at zero; the constructor's + 1 makes seed 0 start
// from 1.
uint32_t Random::Next()
{
    // xorshift64*, the upper half.
    State ^= State >> 12;
    State ^= State << 25;
    State ^= State >> 27;
    // The product is not stored back, so the sequence of states does not depend on the multiplier.
    // The low bits of such a product are the weaker ones, and Below takes a remainder, which leans
    // on low bits.
    return uint32_t((State * 0x2545F4914F6CDD1Dull) >> 32);
}

namespace {

// The words as Windows-1251 bytes, converted once on the first call. The vector lives until the
// program ends, so RussianWord can hand out references into it.
const std::vector<std::string>& WordPool()
{
    // The words are letters only, without quotes, brackets, < or &. Sentences made of them can
    // therefore stand inside Lua strings, long brackets and XML text without escaping; a new word
    // has to keep to that.
    static const std::vector<std::string> pool = [] {
        const char* words[] = {
            "дверь", "ключ", "маяк", "берег", "волна", "ветер", "сундук", "монета", "лестница",
            "фонарь", "замок", "песок", "лодка", "чайка", "сокровище", "старый", "тяжёлый",
            "ржавый", "мокрый", "винтовая", "вершина", "подножие", "побережье", "комната",
            "коридор", "подвал", "чердак", "окно", "стена", "пол", "потолок", "свеча",
            "карта", "компас", "верёвка", "нож", "книга", "письмо", "записка", "тайник",
            "Вы", "стоите", "видите", "берёте", "открываете", "идёте", "слышите", "находите",
            "над", "под", "у", "в", "на", "к", "и", "а", "но", "или", "что", "где",
            "когда", "тогда", "здесь", "там", "снова", "уже", "ещё", "очень", "тихо", "громко",
            "Щука", "Ёж", "Юла", "Эхо", "Ящик", "Жук", "Шар", "Цапля", "Чаша", "Фея",
        };
        std::vector<std::string> out;
        for (const char* w : words)
            out.push_back(W1251(w));
        return out;
    }();
    return pool;
}

// RoomBlock picks from these with Below(9), so a name added or removed here needs that 9 changed
// too.
const char* const LuaCalls[] = {"say", "give_item", "take_item", "has_item", "goto_room",
                                "play_sound", "show_image", "set_flag", "write"};

// One of five spellings with equal chance: 417, 12.5, 0xAF, 3e2 or 3..7. Lua reads the last as a
// malformed number, so these scripts are text to be scanned, not programs to run.
std::string Number(Random& r)
{
    switch (r.Below(5)) {
    case 0: return std::to_string(r.Below(1000));
    case 1: return std::to_string(r.Below(100)) + "." + std::to_string(r.Below(100));
    case 2: return "0x" + std::string(1, "0123456789ABCDEF"[r.Below(16)]) + "F";
    case 3: return std::to_string(r.Below(10)) + "e" + std::to_string(r.Below(5));
    default: return std::to_string(r.Below(10)) + ".." + std::to_string(r.Below(10));
    }
}

std::string Quoted(Random& r, int words)
{
    return "\"" + RussianSentence(r, words) + "\"";
}

// One room with its HTML, code and comments; appends its lines.
void RoomBlock(Random& r, int room, int roomCount, LineList& out)
{
    // The heading, one to three paragraphs and one to three links are in every room; the other
    // parts are separate draws, so a room may have any mixture of them or none.
    out.push_back(":" + RoomName(room));
    out.push_back("<h2>" + RussianSentence(r, 2 + r.Below(3)) + "</h2>");
    const int paragraphs = 1 + r.Below(3);
    for (int p = 0; p < paragraphs; ++p) {
        out.push_back("<p>" + RussianSentence(r, 6 + r.Below(8)));
        out.push_back(RussianSentence(r, 5 + r.Below(9)) + "</p>");
    }
    if (r.Chance(30))
        out.push_back("<img src=\"" + RussianWord(r) + "_" + std::to_string(r.Below(50)) + ".png\">");
    if (r.Chance(40))
        out.push_back("-- " + RussianSentence(r, 4 + r.Below(6)));
    if (r.Chance(70)) {
        out.push_back("<lua>");
        // Converted once and kept, since this runs for about seven rooms in ten.
        static const std::string key = W1251("ключ");
    out.push_back("if has_item(\"" + key + "_" + std::to_string(r.Below(40)) + "\") then");
        out.push_back("  say(" + Quoted(r, 3 + r.Below(5)) + ")");
        out.push_back("  goto_room(\"" + RoomName(r.Below(roomCount)) + "\")");
        if (r.Chance(50)) {
            out.push_back("elseif count > " + Number(r) + " and not visited then");
            out.push_back("  score = score + " + Number(r) + " -- " + RussianSentence(r, 3));
        }
        out.push_back("else");
        out.push_back(std::string("  ") + LuaCalls[r.Below(9)] + "(" + Quoted(r, 2 + r.Below(4)) + ", "
                      + Number(r) + ")");
        out.push_back("  x = " + Number(r) + " + #items");
        out.push_back("end");
        out.push_back("</lua>");
    }
    // A block comment of two to five lines: the opening one, up to three more, and the one that
    // closes it.
    if (r.Chance(20)) {
        out.push_back("--[[ " + RussianSentence(r, 4 + r.Below(5)));
        const int more = r.Below(4);
        for (int k = 0; k < more; ++k)
            out.push_back("     " + RussianSentence(r, 5 + r.Below(6)));
        out.push_back("     " + RussianSentence(r, 3) + " ]]");
    }
    // A long bracket string that opens on the line of its <lua> tag and closes on the line of
    // </lua>, with one to eight lines between. A scanner has to carry both states from line to
    // line.
    if (r.Chance(15)) {
        out.push_back("<lua>text = [[" + RussianSentence(r, 4 + r.Below(4)));
        const int more = 1 + r.Below(8);
        for (int k = 0; k < more; ++k)
            out.push_back(RussianSentence(r, 4 + r.Below(8)));
        out.push_back(RussianSentence(r, 3) + "]] say(text)</lua>");
    }
    const int links = 1 + r.Below(3);
    for (int k = 0; k < links; ++k)
        out.push_back("<a href=\"" + RoomName(r.Below(roomCount)) + "\">" + RussianSentence(r, 2 + r.Below(4))
                      + "</a><br>");
}

// The index, counted up by Script, keeps function names apart within one script: func_7, or in
// about three cases of ten a Cyrillic name ending in _7.
void FunctionBlock(Random& r, int index, LineList& out)
{
    const bool cyrillic = r.Chance(30);
    static const std::string action = W1251("действие");
    const std::string name = cyrillic ? action + "_" + std::to_string(index) : "func_" + std::to_string(index);
    out.push_back("<lua>");
    out.push_back("function " + name + "(a, b)");
    out.push_back("  local s = a .. \", \" .. b -- " + RussianSentence(r, 2));
    out.push_back("  for i = 1, " + Number(r) + " do");
    out.push_back("    s = s .. '" + RussianWord(r) + "'");
    out.push_back("  end");
    out.push_back("  return s");
    out.push_back("end");
    out.push_back("</lua>");
}

} // namespace

const std::string& RussianWord(Random& random)
{
    const auto& pool = WordPool();
    return pool[size_t(random.Below(int(pool.size())))];
}

// Draws a separator before each word but the first, a comma one time in ten. With words at 0 or
// below the result is the closing mark alone.
std::string RussianSentence(Random& random, int words)
{
    std::string s;
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            s += random.Chance(10) ? ", " : " ";
        s += RussianWord(random);
    }
    s += random.Chance(20) ? "!" : ".";
    return s;
}

// The stem repeats every eight rooms and the number makes the name unique: 1 and 9 share a stem
// but end in _1 and _9.
std::string RoomName(int i)
{
    static const std::string stems[] = {W1251("комната"), W1251("зал"), W1251("пещера"), W1251("берег"), W1251("башня"),
                                        W1251("Сад"), W1251("Ёлка"), W1251("Дом")};
    return stems[size_t(i) % 8] + "_" + std::to_string(i);
}

std::vector<std::string> DistinctRoomNames(size_t n, uint64_t seed)
{
    std::vector<std::string> names;
    names.reserve(n);
    for (size_t i = 0; i < n; ++i)
        names.push_back(RoomName(int(i)));
    Random r(seed);
    // A Fisher-Yates shuffle from the back: position i - 1 swaps with one of the first i, itself
    // included. It only swaps, so the names stay distinct; for n of 0 or 1 the loop does not run.
    for (size_t i = n; i > 1; --i)
        std::swap(names[i - 1], names[size_t(r.Next() % i)]);
    return names;
}

LineList Script(size_t lineCount, uint64_t seed)
{
    Random r(seed);
    LineList out;
    out.reserve(lineCount + 64);
    out.push_back("-- " + RussianSentence(r, 6));
    // About one room per 20 lines, the names they link to among them.
    const int roomCount = int(std::max<size_t>(1, lineCount / 20));
    int room = 0, function = 0;
    // Blocks are appended whole, so the last may run past lineCount. Room numbers wrap at
    // roomCount: with 100,000 lines there are 5,000 names, and a script with more rooms than that
    // starts again at room 0.
    while (out.size() < lineCount) {
        if (r.Chance(12))
            FunctionBlock(r, function++, out);
        else
            RoomBlock(r, room++ % roomCount, roomCount, out);
    }
    // Gives exactly lineCount lines by cutting the last block where it stands, which can leave its
    // <lua> or comment open at the end.
    out.resize(lineCount);
    return out;
}

std::string JoinLf(const LineList& lines)
{
    std::string s;
    size_t total = 0;
    // Counts a line end for each line, one more than is written: "ab" and "c" reserve 5 bytes for
    // the 4 of the result. An empty list gives an empty string.
    for (const auto& l : lines)
        total += l.size() + 1;
    s.reserve(total);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            s += '\n';
        s += lines[i];
    }
    return s;
}

std::string JoinCrLfBetween(const LineList& lines)
{
    std::string s;
    size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + 2;
    s.reserve(total);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            s += "\r\n";
        s += lines[i];
    }
    return s;
}

LineList ScriptOfSize(size_t bytes, uint64_t seed)
{
    LineList out;
    size_t total = 0;
    // Each part has its own seed, so the parts differ. A part is added whole even when the size is
    // reached inside it, so the text can exceed bytes by nearly 10,000 lines.
    for (uint64_t part = 0; total < bytes; ++part) {
        for (std::string& line : Script(10000, seed + part)) {
            // The size has to be read before the line is moved away. The 2 stands for CR LF.
            total += line.size() + 2;
            out.push_back(std::move(line));
        }
    }
    return out;
}

LineList ScriptWithOccurrences(size_t occurrences, size_t linesPerOccurrence, const std::string& pattern,
                               uint64_t seed)
{
    LineList lines = Script(occurrences * linesPerOccurrence, seed);
    for (size_t i = 0; i < occurrences; ++i)
        lines[i * linesPerOccurrence + linesPerOccurrence / 2] += " " + pattern;
    const std::string joined = JoinCrLfBetween(lines);
    size_t count = 0;
    // Stepping by one byte also counts overlapping matches. The search runs over the joined text,
    // so a pattern with a line end in it is counted as well.
    for (size_t at = joined.find(pattern); at != std::string::npos; at = joined.find(pattern, at + 1))
        ++count;
    if (count != occurrences)
        throw std::logic_error("the pattern occurs elsewhere in the generated script");
    return lines;
}

std::string XmlDocument(size_t bytes, uint64_t seed)
{
    Random r(seed);
    std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";
    xml += "<!-- " + RussianSentence(r, 8) + " -->\r\n";
    xml += "<quest title=\"" + RussianSentence(r, 3) + "\" author=\"" + W1251("Мастер &quot;Маяк&quot;")
           + "\" created=\"14.03.2026\">\r\n";
    xml.reserve(bytes + 4096);
    // The size is tested before each room, so the last room and the closing tag go past bytes; the
    // 4096 reserved above leaves space for them.
    for (int i = 0; xml.size() < bytes; ++i) {
        xml += "<room id=\"" + std::to_string(i) + "\" name=\"" + RoomName(i) + "\" x=\""
               + std::to_string(r.Below(2000)) + "\" y=\"" + std::to_string(r.Below(2000))
               + "\" visited=\"" + (r.Chance(50) ? "-1" : "0") + "\" note=\"" + RussianWord(r)
               + " &amp; " + RussianWord(r) + " &quot;" + RussianWord(r) + "&quot;\">\r\n";
        const int lines = 1 + r.Below(4);
        for (int k = 0; k < lines; ++k)
            xml += RussianSentence(r, 6 + r.Below(8)) + (r.Chance(20) ? " &lt;b&gt;!&lt;/b&gt;" : "") + "\r\n";
        const int exits = r.Below(3);
        // Exits lead to rooms already written or to the room itself. i + 1 is at least 1, which
        // Below needs for its remainder.
        for (int k = 0; k < exits; ++k)
            xml += "<exit to=\"" + RoomName(r.Below(i + 1)) + "\" key=\"" + RussianWord(r) + "\"/>\r\n";
        if (r.Chance(5))
            xml += "<!-- " + RussianSentence(r, 5) + " -->\r\n";
        xml += "</room>\r\n";
    }
    xml += "</quest>\r\n";
    return xml;
}

CompletionEntries CompletionLists(size_t n, uint64_t seed)
{
    Random r(seed);
    CompletionEntries e;
    e.Items.reserve(n);
    e.Inserts.reserve(n);
    // Every turn adds one item and one insert, so the lists stay parallel and i equals the item
    // count; the number in each name keeps the items distinct.
    for (size_t i = 0; e.Items.size() < n; ++i) {
        switch (r.Below(3)) {
        case 0: {
            const std::string name = RoomName(int(i));
            e.Items.push_back(name);
            // The length 4 is needed because the prefix holds zero bytes: built from the pointer
            // alone, the string would end after its first byte.
            e.Inserts.push_back(std::string("\x0F\x00\x00\x80", 4) + name);
            break;
        }
        case 1: {
            const std::string name = "func_" + std::to_string(i);
            e.Items.push_back(name);
            e.Inserts.push_back(name + "(a,b)");
            break;
        }
        default: {
            const std::string word = RussianWord(r) + "_" + std::to_string(i);
            e.Items.push_back(word);
            e.Inserts.push_back(word);
            break;
        }
        }
    }
    return e;
}

// Writes the scripts first and the project file last, because that file needs the finished list of
// entries.
ScaleProject::ScaleProject(int modules, size_t linesPerModule, uint64_t seed, bool distinctRooms)
    : Dir("zide_bench_")
{
    // ZIDE_BENCH_KEEP=1 leaves the generated projects on disk, to run a probe by hand.
    if (const char* keep = std::getenv("ZIDE_BENCH_KEEP"); keep && *keep == '1')
        Dir.Keep = true;
    Folder = Dir.Path.string() + "/";
    // Must exist before the modules are written, since every tenth one goes into it.
    std::filesystem::create_directory(Folder + "lib");

    project p;
    p.Title = W1251("Масштабный проект");
    p.Author = W1251("Генератор \"тестов\"");
    p.Created = "14.03.2026";
    std::vector<ProjectFileEntry> entries;
    // Writes one file and adds it to Files and the totals, two bytes for each line end. The name
    // may hold a backslash: DiskPath makes the path from it, while the project entry keeps the
    // name as it is.
    auto write = [&](const std::string& name, const LineList& lines) {
        WriteLines(DiskPath(Folder + name), lines);
        Files.push_back(DiskPath(Folder + name).toStdString());
        for (const auto& l : lines)
            TotalBytes += l.size() + 2;
        TotalLines += lines.size();
    };
    ProjectPath = Folder + "scale.xml";
    Files.push_back(DiskPath(ProjectPath).toStdString());
    auto script = [&](uint64_t scriptSeed, const std::string& suffix) {
        LineList lines = Script(linesPerModule, scriptSeed);
        // Each script numbers its rooms from 0, so without a suffix the files repeat each other's
        // room names.
        if (distinctRooms)
            for (std::string& line : lines)
                if (!line.empty() && line[0] == ':')
                    line += suffix;
        return lines;
    };
    write("main.pua", script(seed, "_main"));
    entries.push_back({"main", "main.pua"});
    for (int m = 0; m < modules; ++m) {
        char name[64];
        // One module in ten lies in a subfolder, named with a backslash.
        std::snprintf(name, sizeof name, m % 10 == 0 ? "lib\\module_%03d.pua" : "module_%03d.pua", m);
        // main.pua uses seed itself and module m uses seed + 1 + m, so no two files of a project
        // get the same script.
        write(name, script(seed + 1 + uint64_t(m), "_m" + std::to_string(m)));
        entries.push_back({"module", name});
    }
    entries.push_back({"media", "title.png"});
    const LineList projectLines = ProjectFileLines(p, entries);
    WriteLines(DiskPath(ProjectPath), projectLines);
    // The project file counts towards TotalBytes but not towards TotalLines, which holds script
    // lines only.
    for (const auto& l : projectLines)
        TotalBytes += l.size() + 2;
}

} // namespace gen
