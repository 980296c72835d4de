#pragma once
// How the C library's allocator grows its heaps, set once at the start of the program,
// before any thread runs.
void TuneAllocator();
