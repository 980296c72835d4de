#include "Resident.h"

#include <fstream>
#include <string>
#include <unistd.h>

long long PeakResidentBytes()
{
    // The high-water mark of this program's own memory: getrusage's maximum would keep
    // the parent's, which a started program inherits across fork and exec.
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kilobytes = 0;
    while (status >> key) {
        if (key == "VmHWM:" && status >> kilobytes)
            return kilobytes * 1024;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

long long CurrentResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident))
        return 0;
    return resident * (long long)sysconf(_SC_PAGESIZE);
}
