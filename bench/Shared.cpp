/*
 * Makes scripts, their UTF-8 texts and the widget host on demand and keeps them for later callers.
 * A text is derived from the kept script of the same size, so the two hold the same lines. The
 * maps only grow, and adding a size leaves references handed out earlier valid.
 */
#include "Shared.h"

#include "BenchHost.h"
#include "Results.h"
#include "generators.h"

#include "text/CodePage.h"

#include <map>
#include <memory>

const LineList& SharedScript(size_t lines)
{
    static std::map<size_t, LineList> scripts;
    auto it = scripts.find(lines);
    if (it == scripts.end())
        it = scripts.emplace(lines, gen::Script(lines, 1000 + lines)).first;
    return it->second;
}

const std::string& SharedScriptUtf8(size_t lines)
{
    static std::map<size_t, std::string> texts;
    auto it = texts.find(lines);
    if (it == texts.end())
        it = texts.emplace(lines, Win1251ToUtf8(gen::JoinLf(SharedScript(lines)))).first;
    return it->second;
}

BenchHost& SharedHost()
{
    static BenchHost* host = nullptr;
    if (!host) {
        host = new BenchHost;
        host->Lists = EngineWordLists();
        host->BaseLists = EngineWordLists();
        AtBenchExit([] {
            delete host;
            host = nullptr;
        });
    }
    return *host;
}
