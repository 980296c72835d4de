#pragma once
// The child programs of the start-up and memory rows, run by zide_probe: a program of
// their own, so that what is measured carries the IDE's code and libraries and not the
// benchmarks' (nor the benchmark library).
#include <string>
#include <vector>

// The editor windows the memory probe has open when it reports.
constexpr int kProbeEditors = 20;

// Opens the project and editors; prints "base peak current editors" (bytes, bytes,
// bytes, count).
int RunMemoryProbe(const std::string& projectPath);
// A main window restoring the session of statePath, ended once shown with it; prints
// "projects windows".
int RunStartupProbe(const std::string& statePath);
// The program's own start on the screen the environment names, restoring the session of
// statePath; prints "projects windows" once it is restored and runs until it is ended.
int RunShownStartupProbe(int argc, char** argv, const std::string& statePath);
// One large script opened alone in its editor window; prints a line per step: "step
// peak current allocated" (bytes), then "length L lines N" of the editor's text.
int RunHugeFileProbe(const std::string& scriptPath);
// The project read once, timed from the call; prints "seconds texts".
int RunOpenProbe(const std::string& projectPath);
// The files' bytes read one after another as the raw read beside it; prints "seconds bytes".
int RunReadProbe(const std::vector<std::string>& files);
