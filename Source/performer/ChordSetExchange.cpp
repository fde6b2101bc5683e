#include "performer/ChordSetExchange.h"

#include <algorithm>

namespace nuvel
{
ChordSetExchange::ChordSetExchange()
{
    publish (ChordSet {});
}

void ChordSetExchange::publish (const ChordSet& set)
{
    snapshots.push_back (std::make_unique<const ChordSet> (set));
    published.store (snapshots.back().get());

    // Whatever the audio thread takes from here on is the new one, or one it said it reads.
    const auto* read = inUse.load();
    snapshots.erase (std::remove_if (snapshots.begin(), snapshots.end() - 1,
                                     [read] (const std::unique_ptr<const ChordSet>& snapshot) { return snapshot.get() != read; }),
                     snapshots.end() - 1);
}

const ChordSet* ChordSetExchange::acquire() noexcept
{
    // Says which snapshot it reads before reading it, and looks again: a snapshot published in
    // between, which the message thread may already have judged by the old word, is taken instead.
    auto* set = published.load();
    for (;;)
    {
        inUse.store (set);
        const auto* newest = published.load();
        if (newest == set)
            return set;
        set = newest;
    }
}
} // namespace nuvel
