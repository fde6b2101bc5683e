#include "performer/ChordPerformer.h"

#include <algorithm>
#include <cmath>

// The chord's steps on the host's grid. A chord's first step sounds when it begins; its second on
// the first grid point of its rate (counted from the song's start) at least half a step later;
// every later one on the grid point after the last. A block chord and the strum are not stepped
// and sound at once. A relocation, or a lock that takes hold while a chord plays (the transport
// starts, the switch goes on), places the next step on the first grid point at or after the
// block's first sample; a new tempo moves the next step to where its grid point now falls.

namespace nuvel
{
void ChordPerformer::followHostGrid (HostGrid::Change change)
{
    if (! stepsOnGrid())
    {
        nextStepOnGrid = false;
        return;
    }

    if (! nextStepOnGrid || change == HostGrid::Change::jump || change == HostGrid::Change::started)
    {
        nextGridPoint = chordGrid().position (hostGrid.firstPointFrom (chordGrid(), sampleClock));
        nextStepOnGrid = true;
    }

    nextStepSample = std::max (sampleClock, hostGrid.sampleAt (nextGridPoint));
}

double ChordPerformer::songPositionOfStep (bool chordBegins) const noexcept
{
    return chordBegins && chordBeginsOnSongPoint ? chordSongPoint : hostGrid.quarterNotesAt (sampleClock);
}

int64_t ChordPerformer::scheduleNextStep (const StepGrid& grid, bool chordBegins, double share)
{
    if (stepsOnGrid())
    {
        // The point after the one this step is on; for a chord's first step, or one that was
        // not on the grid, the first at least half a step from now. Never now or before.
        const auto after = chordBegins || ! nextStepOnGrid ? grid.indexAtOrAfter (songPositionOfStep (chordBegins) + grid.beats / 2.0)
                                                           : grid.indexAtOrBefore (nextGridPoint) + 1;
        nextGridPoint = grid.position (std::max (after, hostGrid.firstPointFrom (grid, sampleClock + 1)));
        nextStepOnGrid = true;
        nextStepSample = std::max (sampleClock + 1, hostGrid.sampleAt (nextGridPoint));
        return nextStepSample - sampleClock;
    }

    nextStepOnGrid = false;
    const auto length = std::max ((int64_t) 1, (int64_t) std::llround (sampleRate * 60.0 / tempo() * grid.beats * share));
    nextStepSample = sampleClock + length;
    return length;
}
} // namespace nuvel
