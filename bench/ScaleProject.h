#pragma once
// The scale project of the run: 200 modules of 2,000 lines and a main file in a
// temporary folder, written once, removed before the program ends.
namespace gen {
class ScaleProject;
}

const gen::ScaleProject& SharedScaleProject();
