// The memory probe: the scale project open with its editor windows, in a process that
// has done nothing else; its rooms indexed, as the main window indexes them.
#include "BenchHost.h"
#include "EngineWords.h"
#include "Probes.h"
#include "Resident.h"

#include "editor/EditorWindows.h"
#include "editor/ProjectRooms.h"
#include "project/ProjectFile.h"
#include "commands/ProjectCommands.h"

#include <cstdio>

int RunMemoryProbe(const std::string& projectPath)
{
    BenchHost host;
    host.Lists = EngineWordLists();
    host.BaseLists = EngineWordLists();
    ProjectRooms rooms(host);
    const long long base = CurrentResidentBytes();
    ReadProjectShowingMain(host, projectPath);
    // The main file is open; the modules after it up to the count.
    for (size_t i = 1; i < host.Model.Texts.size() && host.WorkspaceWindows().size() < kProbeEditors; ++i) {
        OpenText(host, host.Model.Texts[i].Name);
        Settle();
    }
    Settle();
    rooms.Flush();
    std::printf("%lld %lld %lld %d\n", base, PeakResidentBytes(), CurrentResidentBytes(),
                int(host.WorkspaceWindows().size()));
    std::fflush(stdout);
    return 0;
}
