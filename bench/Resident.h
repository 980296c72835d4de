#pragma once
// The process's own resident memory, read from /proc.

// Peak and current resident memory, in bytes (0 when unknown).
long long PeakResidentBytes();
long long CurrentResidentBytes();
