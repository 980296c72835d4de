#pragma once
// The landmarks of texts outlined before, kept by the stamp of their lines: a text
// outlined again unchanged is not scanned again, and a text whose new lines are known
// beside its old ones is scanned only where they differ. Toolkit-free.
#include "editor/core/LandmarkSteps.h"
#include "editor/core/ScanMode.h"

#include <cstdint>
#include <unordered_map>

// How many lines a and b begin with alike, and how many of the rest they end with alike;
// head and tail come in as counts already known alike (0 for none).
void AlikeEnds(const TextLines& a, const TextLines& b, size_t& head, size_t& tail);

class LandmarkCache {
public:
    // The landmark steps of lines, as ScanLandmarks gives them.
    const LandmarkSteps& Of(const TextLines& lines);
    // after replaces before, the two beginning with head lines alike and ending with tail
    // lines alike: when before's steps are kept, after's are made from them, scanning only
    // the lines between; before's are let go.
    void Replacing(const TextLines& before, const TextLines& after, size_t head, size_t tail);
    // The same where before (its stamp and line count) was changed into after in place.
    void Replacing(std::uint64_t beforeStamp, size_t beforeLines, const TextLines& after, size_t head, size_t tail);
    // Forgets every text not asked for since the last call.
    void KeepOnlyUsed();
    size_t Count() const { return Kept.size(); }

private:
    struct Entry {
        LandmarkSteps Steps;
        bool Used = true;
    };
    // Drops what was kept when scripts are read in another mode than it was scanned in.
    void FollowScanMode();

    std::unordered_map<std::uint64_t, Entry> Kept;
    ScanMode Mode = CurrentScanMode();
};
