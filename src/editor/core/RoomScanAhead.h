#pragma once
// The room facts of texts scanned on the reading threads as a project opens, kept by the
// stamp of their lines until the room index takes them in: the index then scans nothing
// of a text that was read. Nothing is scanned ahead until the patterns are set (a program
// without a room index pays nothing). Safe to use from any thread. Toolkit-free.
#include "editor/core/LinkPatterns.h"
#include "editor/core/RoomScan.h"
#include "text/TextLines.h"

// From now on, texts read are scanned with these patterns.
void SetScanAheadPatterns(const LinkPatterns& patterns);
// From now on nothing is scanned ahead, and every fact not taken is let go: the index
// that took them is gone.
void StopScanningAhead();
// Scans lines and keeps the facts, when scanning ahead is on.
void ScanAhead(const TextLines& lines);
// The facts kept for these very lines, scanned with these patterns; false when there are none.
bool TakeScannedAhead(const TextLines& lines, const LinkPatterns& patterns, FileFacts& facts);
// Lets go of every fact not taken.
void ForgetScannedAhead();
