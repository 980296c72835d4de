/*
 * Hands scan results from the threads that read texts to the caller that takes them, through one
 * process-wide store behind one mutex. Setting patterns turns scanning on; a scan then files its
 * facts under the stamp of its lines, and a later take looks them up by the same stamp.
 */
#include "editor/core/RoomScanAhead.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {
struct Kept {
    std::shared_ptr<const LinkPatterns> Patterns;
    FileFacts Facts;
};
struct Store {
    std::mutex Lock;
    std::shared_ptr<const LinkPatterns> Patterns; // null: no scanning ahead
    std::unordered_map<std::uint64_t, Kept> Facts;
};
Store& TheStore()
{
    static Store store;
    return store;
}
} // namespace

void SetScanAheadPatterns(const LinkPatterns& patterns)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.Lock);
    store.Patterns = std::make_shared<const LinkPatterns>(patterns);
}

void StopScanningAhead()
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.Lock);
    store.Patterns.reset();
    store.Facts.clear();
}

void ScanAhead(const TextLines& lines)
{
    Store& store = TheStore();
    // The shared pointer is copied under the lock and the scan runs outside it, so threads can
    // scan at the same time and the patterns stay alive even if the store's pointer is replaced
    // meanwhile.
    std::shared_ptr<const LinkPatterns> patterns;
    {
        std::lock_guard<std::mutex> guard(store.Lock);
        patterns = store.Patterns;
    }
    if (!patterns)
        return;
    FileFacts facts = ScanRoomFile(lines, *patterns);
    std::lock_guard<std::mutex> guard(store.Lock);
    store.Facts[lines.Stamp()] = Kept{std::move(patterns), std::move(facts)};
}

bool TakeScannedAhead(const TextLines& lines, const LinkPatterns& patterns, FileFacts& facts)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.Lock);
    const auto found = store.Facts.find(lines.Stamp());
    if (found == store.Facts.end())
        return false;
    // Patterns can change after a scan, so the entry's own are compared by value, and there must
    // be one fact per line.
    const bool usable = *found->second.Patterns == patterns && found->second.Facts.size() == lines.size();
    if (usable)
        facts = std::move(found->second.Facts);
    // The entry goes even when it is refused; the move above has to come first.
    store.Facts.erase(found);
    return usable;
}

void ForgetScannedAhead()
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.Lock);
    store.Facts.clear();
}
