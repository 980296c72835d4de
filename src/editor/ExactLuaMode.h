#pragma once
// "Точная подсветка Lua" in "Настройки": whether every editor reads its script as Lua reads
// it. The choice is kept in the IDE's settings, never in a project.
class MainFrame;

// The mode the settings keep, for the editors made from now on; returns whether it is on.
bool TakeExactLuaSetting();

// Turns the mode on or off: kept in the settings, every open editor restyled, and the
// status bar says which mode the editors now read.
void SetExactLua(MainFrame& host, bool on);
