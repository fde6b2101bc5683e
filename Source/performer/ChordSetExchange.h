#pragma once

// ChordSetExchange hands chord sets from the message thread to the audio thread. Each set is
// published as an immutable snapshot; the audio thread takes the newest at the start of a block
// and reads it without a lock or a copy, and a snapshot is freed, on the message thread, only
// once the audio thread has said it no longer reads it.

#include "performer/ChordSet.h"

#include <atomic>
#include <memory>
#include <vector>

namespace nuvel
{
class ChordSetExchange
{
public:
    /** Starts with an empty set. */
    ChordSetExchange();

    // The message thread.
    /** Makes set the newest snapshot, and frees those the audio thread no longer reads. */
    void publish (const ChordSet& set);
    /** The newest snapshot. */
    const ChordSet& newest() const noexcept { return *snapshots.back(); }

    // The audio thread.
    /** The newest snapshot, which stays valid until the next call. */
    const ChordSet* acquire() noexcept;

private:
    std::vector<std::unique_ptr<const ChordSet>> snapshots; // the newest last
    std::atomic<const ChordSet*> published { nullptr };
    std::atomic<const ChordSet*> inUse { nullptr };
};
} // namespace nuvel
