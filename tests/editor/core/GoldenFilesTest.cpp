// The golden scripts of tests/golden/: each script is scanned and folded line by line
// as the highlighter does it, with LF, CR LF and CR line ends, and compared with the
// .styled and .folded files beside it. tests/golden/README.md describes the files.
#include "editor/core/FoldMatching.h"
#include "editor/core/FoldRegions.h"
#include "editor/core/KeywordList.h"
#include "editor/core/LuaFoldRegions.h"
#include "editor/core/LuaScanner.h"
#include "editor/core/ScanMode.h"
#include "editor/core/ScriptScanner.h"
#include "support/GoldenScripts.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One way of highlighting, with a folder of its own under tests/golden/.
struct GoldenMode {
    const char* Folder;
    // The IDE's mode while the script's keywords are found (the outline follows it too).
    ScanMode Mode;
    // Scans text (one line, or several) from a scanner state; returns the state at its end.
    std::function<int(const std::string& text, int state, const KeywordList& keywords,
                      std::vector<ScriptToken>& tokens)>
        Scan;
    // The fold of one line from its tokens, as FoldLine takes them.
    std::function<LineFold(const char* text, const std::vector<ScriptToken>& tokens, int before,
                           int after, int carry)>
        Fold;
    // Whether the whole text in one call scans as its lines one by one.
    bool ScansWholeTexts;
};

const std::vector<GoldenMode>& Modes()
{
    static const std::vector<GoldenMode> modes = {
        {"classic", ScanMode::Classic,
         [](const std::string& text, int state, const KeywordList& keywords, std::vector<ScriptToken>& tokens) {
             return ScanLine(text, state, keywords, tokens);
         },
         FoldLine, true},
        {"lua", ScanMode::ExactLua,
         [](const std::string& text, int state, const KeywordList& keywords, std::vector<ScriptToken>& tokens) {
             return ScanLuaLine(text, state, keywords, tokens);
         },
         FoldLuaLine, true},
    };
    return modes;
}

char KindLetter(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Blank: return '_';
    case TokenKind::Comment: return 'C';
    case TokenKind::Identifier: return 'I';
    case TokenKind::Keyword: return 'K';
    case TokenKind::BuiltIn: return 'B';
    case TokenKind::Number: return 'N';
    case TokenKind::String: return 'S';
    case TokenKind::Symbol: return 'Y';
    }
    return '?';
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What the mode makes of a script with one kind of line end: the .styled and .folded
// texts, and what went wrong on the way (tokens that miss bytes, a one-pass scan that
// differs from the lines').
struct Rendering {
    std::string Styled;
    std::string Folded;
    std::vector<std::string> Faults;
};

Rendering Render(const GoldenMode& mode, const GoldenScript& script, const KeywordList& keywords,
                 const std::string& eol)
{
    Rendering out;
    std::string whole;
    std::vector<size_t> lineStarts;
    std::vector<ScriptToken> byLines;
    int state = ScanState::Normal;
    int carry = FoldCarry::Start;
    std::vector<LineFold> folds;
    for (size_t n = 0; n < script.Lines.size(); ++n) {
        const std::string& text = script.Lines[n];
        const bool last = n + 1 == script.Lines.size();
        const std::string line = text + (last && !script.FinalLineEnd ? "" : eol);
        std::vector<ScriptToken> tokens;
        const int after = mode.Scan(line, state, keywords, tokens);
        const LineFold fold = mode.Fold(line.data(), tokens, state, after, carry);

        int at = 0;
        for (const ScriptToken& t : tokens) {
            if (t.Start != at || t.Length <= 0)
                out.Faults.push_back("line " + std::to_string(n + 1) + ": the tokens miss bytes at "
                                     + std::to_string(at));
            at = t.Start + t.Length;
            if (at > int(text.size()) && t.Kind != TokenKind::Blank)
                out.Faults.push_back("line " + std::to_string(n + 1) + ": its line end is in a token that is no blank");
            // The line end is no text of the line: the blank that holds it shows without it.
            const int end = std::min(at, int(text.size()));
            if (end <= t.Start)
                continue;
            std::string shown = Win1251ToUtf8(std::string_view(text).substr(size_t(t.Start), size_t(end - t.Start)));
            std::string escaped;
            for (char c : shown)
                escaped += c == '{' ? std::string("{{") : std::string(1, c);
            out.Styled += std::string("{") + KindLetter(t.Kind) + "}" + escaped;
        }
        if (at != int(line.size()))
            out.Faults.push_back("line " + std::to_string(n + 1) + ": the tokens end before the line does");
        out.Styled += '\n';
        folds.push_back(fold);

        for (ScriptToken t : tokens) {
            t.Start += int(whole.size());
            byLines.push_back(t);
        }
        lineStarts.push_back(whole.size());
        whole += line;
        state = after;
        carry = fold.Carry;
    }
    // A line's fold level also depends on the lines below it: whether what it opens is closed.
    const std::vector<int> levels = MatchedFoldLevels(folds);
    for (size_t n = 0; n < script.Lines.size(); ++n) {
        const std::string& text = script.Lines[n];
        char head[32];
        std::snprintf(head, sizeof head, "%2d %c", FoldDepth(levels[n]), IsFoldHeader(levels[n]) ? '+' : '|');
        out.Folded += head + (text.empty() ? std::string() : " " + Win1251ToUtf8(text)) + "\n";
    }
    if (mode.ScansWholeTexts) {
        std::vector<ScriptToken> onePass;
        const int end = mode.Scan(whole, ScanState::Normal, keywords, onePass);
        const auto differ = std::mismatch(onePass.begin(), onePass.end(), byLines.begin(), byLines.end());
        if (differ.first != onePass.end() || differ.second != byLines.end()) {
            const int at = differ.first != onePass.end() ? differ.first->Start : differ.second->Start;
            const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), size_t(at)) - lineStarts.begin();
            out.Faults.push_back("the whole text in one pass scans otherwise than its lines from line "
                                 + std::to_string(line));
        } else if (end != state) {
            out.Faults.push_back("the whole text in one pass ends in another state than its last line");
        }
    }
    return out;
}

bool CreatesMissingFiles()
{
    const char* value = std::getenv("ZIDE_GOLDEN_CREATE");
    return value && *value && std::string(value) != "0";
}

// Compares one rendering with its expected file. A mismatch leaves the rendering
// beside it as <expected>.new and names the first line that differs.
::testing::AssertionResult Matches(const fs::path& expectedPath, const std::string& got, const std::string& eolName)
{
    const fs::path newPath = expectedPath.string() + ".new";
    if (!fs::exists(expectedPath)) {
        if (CreatesMissingFiles()) {
            WriteBytes(expectedPath, got);
            std::printf("created %s\n", expectedPath.string().c_str());
            return ::testing::AssertionSuccess();
        }
        WriteBytes(newPath, got);
        return ::testing::AssertionFailure()
            << expectedPath.string() << " is missing; the output is in " << newPath.filename().string()
            << " (scripts/promote-golden makes it the expected file, ZIDE_GOLDEN_CREATE=1 writes missing ones)";
    }
    const std::string expected = ReadFileText(expectedPath);
    if (expected == got) {
        return ::testing::AssertionSuccess();
    }
    WriteBytes(newPath, got);
    const std::vector<std::string> want = SplitAtLf(expected), have = SplitAtLf(got);
    size_t n = 0;
    while (n < want.size() && n < have.size() && want[n] == have[n])
        ++n;
    return ::testing::AssertionFailure()
        << expectedPath.string() << ":" << n + 1 << " differs with " << eolName << " line ends\n"
        << "  expected: " << (n < want.size() ? want[n] : std::string("(end of file)")) << "\n"
        << "  got:      " << (n < have.size() ? have[n] : std::string("(end of file)")) << "\n"
        << "  the whole output is in " << newPath.filename().string() << " (scripts/promote-golden takes it)";
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

TEST(GoldenFiles, EveryScriptStylesAndFoldsAsItsExpectedFilesWithEveryLineEnd)
{
    const fs::path root = GoldenRoot();
    ASSERT_TRUE(fs::is_directory(root)) << root;
    std::set<std::string> known;
    for (const GoldenMode& mode : Modes())
        known.insert(mode.Folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(known.count(entry.path().filename().string()))
                << entry.path() << " is the folder of no mode the test knows";
        }
    }

    const std::vector<std::pair<std::string, std::string>> lineEnds = {{"\n", "LF"}, {"\r\n", "CR LF"}, {"\r", "CR"}};
    for (const GoldenMode& mode : Modes()) {
        const fs::path folder = root / mode.Folder;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (EndsWith(name, ".pua")) {
                continue;
            } else if (EndsWith(name, ".styled") || EndsWith(name, ".folded")) {
                const std::string script = name.substr(0, name.size() - 7);
                EXPECT_TRUE(fs::exists(folder / script)) << entry.path() << " belongs to no script";
            } else if (!EndsWith(name, ".new") && name != "README.md") {
                ADD_FAILURE() << entry.path() << " is neither a script nor an expected file";
            }
        }
        const std::vector<fs::path> scripts = GoldenScriptsOf(mode.Folder);
        EXPECT_FALSE(scripts.empty()) << folder << " holds no script";

        for (const fs::path& path : scripts) {
            SCOPED_TRACE(path.string());
            const GoldenScript script = ReadGoldenScript(path);
            SetScanMode(mode.Mode);
            const KeywordList keywords = GoldenKeywords(script);
            SetScanMode(ScanMode::Classic);
            const fs::path styledPath = path.string() + ".styled", foldedPath = path.string() + ".folded";
            bool styledOk = true, foldedOk = true;
            for (const auto& [eol, eolName] : lineEnds) {
                const Rendering got = Render(mode, script, keywords, eol);
                for (const std::string& fault : got.Faults)
                    ADD_FAILURE() << "with " << eolName << " line ends: " << fault;
                // Once a file differs, the .new beside it is the first line end's output.
                if (styledOk) {
                    const ::testing::AssertionResult styled = Matches(styledPath, got.Styled, eolName);
                    styledOk = bool(styled);
                    if (!styledOk)
                        ADD_FAILURE() << styled.message();
                }
                if (foldedOk) {
                    const ::testing::AssertionResult folded = Matches(foldedPath, got.Folded, eolName);
                    foldedOk = bool(folded);
                    if (!foldedOk)
                        ADD_FAILURE() << folded.message();
                }
            }
            if (styledOk)
                fs::remove(styledPath.string() + ".new");
            if (foldedOk)
                fs::remove(foldedPath.string() + ".new");
        }
    }
}
