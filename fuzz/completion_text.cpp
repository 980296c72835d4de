// The completion painter's walk over an arbitrary display text (the word list
// files come from the user's folder and may hold any bytes). Input: one byte of
// the list font's style (bold, italic, underline bits), then the text.
//
// Besides crashes and reads past the text, it checks:
// - runs are never empty and the pen only moves right;
// - nothing is drawn that is not in the text, and no more bytes than it holds;
// - the walk of a prefix draws a prefix of what the whole text draws (a code
//   cut off by the end of the text draws nothing and changes nothing).
#include "editor/core/CompletionText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "completion_text: %s\n", what);
    std::abort();
}

std::string Drawn(const std::vector<DrawRun>& runs, size_t limit)
{
    std::string out;
    for (const DrawRun& run : runs) {
        if (run.Text.empty())
            Broken("empty run");
        if (run.PenShift < 0)
            Broken("the pen moves left");
        out += run.Text;
    }
    if (out.size() > limit)
        Broken("more drawn than the text holds");
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    TextStyle initial;
    initial.Bold = (data[0] & 1) != 0;
    initial.Italic = (data[0] & 2) != 0;
    initial.Underline = (data[0] & 4) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string whole = Drawn(WalkCompletionText(text, initial), text.size());
    bool present[256] = {};
    for (unsigned char c : text)
        present[c] = true;
    for (unsigned char c : whole)
        if (!present[c])
            Broken("a byte drawn that the text does not hold");

    for (size_t cut : {text.size() / 2, text.size() > 0 ? text.size() - 1 : 0}) {
        const std::string part = Drawn(WalkCompletionText(text.substr(0, cut), initial), cut);
        if (whole.compare(0, part.size(), part) != 0)
            Broken("a prefix draws what the whole text does not");
    }
    return 0;
}
