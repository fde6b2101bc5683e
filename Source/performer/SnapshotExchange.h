#pragma once

// SnapshotExchange hands a plain record (a chord set, a pattern, a progression) from the message
// thread to the audio thread. Each value is published as an immutable snapshot; the audio thread
// takes the newest at the start of a block and reads it without a lock or a copy, and a snapshot
// is freed, on the message thread, only once the audio thread has said it no longer reads it.

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace nuvel
{
template <typename Value>
class SnapshotExchange
{
public:
    /** Starts with a default value. */
    SnapshotExchange() { publish (Value {}); }

    // The message thread.
    /** Makes value the newest snapshot, and frees those the audio thread no longer reads. */
    void publish (const Value& value)
    {
        snapshots.push_back (std::make_unique<const Value> (value));
        published.store (snapshots.back().get());

        // Whatever the audio thread takes from here on is the new one, or one it said it reads.
        const auto* read = inUse.load();
        snapshots.erase (std::remove_if (snapshots.begin(), snapshots.end() - 1,
                                         [read] (const std::unique_ptr<const Value>& snapshot) { return snapshot.get() != read; }),
                         snapshots.end() - 1);
    }

    /** The newest snapshot. */
    const Value& newest() const noexcept { return *snapshots.back(); }

    // The audio thread.
    /** The newest snapshot, which stays valid until the next call. */
    const Value* acquire() noexcept
    {
        // Says which snapshot it reads before reading it, and looks again: a snapshot published
        // in between, which the message thread may already have judged by the old word, is
        // taken instead.
        auto* value = published.load();
        for (;;)
        {
            inUse.store (value);
            const auto* newestValue = published.load();
            if (newestValue == value)
                return value;
            value = newestValue;
        }
    }

private:
    std::vector<std::unique_ptr<const Value>> snapshots; // the newest last
    std::atomic<const Value*> published { nullptr };
    std::atomic<const Value*> inUse { nullptr };
};
} // namespace nuvel
