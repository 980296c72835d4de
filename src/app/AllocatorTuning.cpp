#include "app/AllocatorTuning.h"

#include <malloc.h>

void TuneAllocator()
{
    // A heap grows by 16 MB of address space at a time rather than by what one request
    // needs: the threads that read a project's files allocate their lines side by side,
    // and each growth of a heap holds up the page faults of every other thread (a session
    // of ten projects was restored in three quarters of the time). Pages are taken only
    // when they are used.
    mallopt(M_TOP_PAD, 16 << 20);
}
