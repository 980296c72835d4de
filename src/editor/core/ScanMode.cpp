/*
 * Keeps the program-wide mode in one atomic and maps a mode to its scanner and fold function,
 * which belong together. The pairs are static, so a reference handed out stays valid after the
 * mode changes, but goes on meaning the mode it was asked for.
 */
#include "editor/core/ScanMode.h"

#include "editor/core/LuaFoldRegions.h"
#include "editor/core/LuaScanner.h"

#include <atomic>

namespace {
std::atomic<ScanMode> Mode{ScanMode::Classic};

int ScanClassic(const char* text, size_t length, int state, const KeywordList& keywords,
                std::vector<ScriptToken>& tokens)
{
    return ScanLine(text, length, state, keywords, tokens);
}

int ScanLua(const char* text, size_t length, int state, const KeywordList& keywords,
            std::vector<ScriptToken>& tokens)
{
    return ScanLuaLine(text, length, state, keywords, tokens);
}
} // namespace

ScanMode CurrentScanMode()
{
    // Relaxed order is enough: no other data is published through this value.
    return Mode.load(std::memory_order_relaxed);
}

void SetScanMode(ScanMode mode)
{
    Mode.store(mode, std::memory_order_relaxed);
}

const ScanFunctions& ScanFunctionsOf(ScanMode mode)
{
    static const ScanFunctions classic{ScanClassic, FoldLine};
    static const ScanFunctions lua{ScanLua, FoldLuaLine};
    return mode == ScanMode::ExactLua ? lua : classic;
}
