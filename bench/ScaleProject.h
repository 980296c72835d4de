#pragma once
// The scale project of the run: 200 modules of 2,000 lines and a main file in a
// temporary folder, written once, removed before the program ends.
namespace gen {
class ScaleProject;
}

class BenchHost;

const gen::ScaleProject& SharedScaleProject();
// The shared host with the scale project read into it, from the engine's word lists,
// without its main file's window: the state the rows that work on an open project start from.
BenchHost& HostWithScaleProject();
