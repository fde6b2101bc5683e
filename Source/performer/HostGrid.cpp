#include "performer/HostGrid.h"

#include <algorithm>
#include <cmath>

namespace nuvel
{
namespace
{
// The tempos a step follows, as for the performer's own tempo.
constexpr double lowestTempo = 20.0, highestTempo = 400.0;

constexpr double highestSampleRate = 1.0e7;
} // namespace

HostGrid::Change HostGrid::timelineChange (const HostTransport& transport, double sampleRate, int64_t clock) noexcept
{
    if (! gives (transport))
        return stop();

    // Checked and worked out again only for a new tempo or sample rate (those taken are good), so
    // that a block at the tempo of the last does neither.
    auto newTempo = false;
    if (transport.tempo != tempoGiven || sampleRate != sampleRateGiven)
    {
        if (! std::isfinite (transport.tempo) || ! (sampleRate > 0.0 && sampleRate < highestSampleRate))
            return stop();

        tempoGiven = transport.tempo;
        sampleRateGiven = sampleRate;
        samplesPerQuarterGiven = sampleRate * 60.0 / std::clamp (transport.tempo, lowestTempo, highestTempo);
        newTempo = samplesPerQuarterGiven != samplesPerQuarterNote;
    }

    const auto reanchor = [&] (Change change)
    {
        anchorClock = clock;
        anchorQuarterNotes = transport.quarterNotes;
        samplesPerQuarterNote = samplesPerQuarterGiven;
        quarterNotesPerSample = 1.0 / samplesPerQuarterGiven;
        return change;
    };

    if (! running)
    {
        running = true;
        return reanchor (Change::started);
    }

    const auto drift = driftAt (transport, clock);

    if (drift > jumpQuarterNotes)
        return reanchor (Change::jump);

    if (newTempo)
        return reanchor (Change::tempo);

    if (nudgedBy (drift))
        return reanchor (Change::nudged);

    return Change::none;
}

HostGrid::Change HostGrid::stop() noexcept
{
    const auto wasRunning = running;
    running = false;
    return wasRunning ? Change::stopped : Change::none;
}

int64_t HostGrid::sampleAt (double quarterNotes) const noexcept
{
    return anchorClock + (int64_t) std::floor ((quarterNotes - anchorQuarterNotes) * samplesPerQuarterNote + 0.5);
}

int64_t HostGrid::firstPointFrom (const StepGrid& grid, int64_t clock) const noexcept
{
    // A point falls on clock or later once it lies no more than half a sample before it; the
    // grid's own tolerance may still take one that falls just before.
    auto index = grid.indexAtOrAfter (quarterNotesAt (clock) - 0.5 / samplesPerQuarterNote);
    for (int tries = 0; tries < 4 && sampleAt (grid.position (index)) < clock; ++tries)
        ++index;
    return index;
}
} // namespace nuvel
