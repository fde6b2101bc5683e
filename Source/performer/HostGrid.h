#pragma once

// HostGrid: the host's song in the performer's samples, while its transport runs and it says where
// it is and at which tempo. Each block it is given the host's transport at its first sample; from
// then on a position in quarter notes maps to a sample and back.
//
// The rounding rule: a point of the song sounds on the sample nearest to it, a point halfway
// between two samples on the later one. Positions are measured from an anchor, the block where the
// host last gave a new tempo or a position of its own (a jump): sample = anchor sample +
// floor ((position - anchor position) x samples per quarter note + 0.5). While the host rolls on
// at one tempo, block after block, the anchor stays, so where a point falls never depends on how
// the host cuts its blocks.
//
// Audio thread only; plain values.

#include "performer/PerformanceSettings.h"
#include "performer/StepGrid.h"

#include <cmath>
#include <cstdint>

namespace nuvel
{
class HostGrid
{
public:
    /** What a block's transport did to the song's timeline. */
    enum class Change
    {
        none,      // it rolls on as before (or there is still no timeline): the anchor stays
        nudged,    // it rolls on, a hair from where the last block led (the host's own rounding)
        tempo,     // a new tempo, from where the last one led
        jump,      // the host relocated: its position is not where the last block led
        started,   // a timeline begins: the transport started, or the host began to say where it is
        stopped    // no timeline any more
    };

    /** A host position further than this from where the last one led is a relocation. */
    static constexpr double jumpQuarterNotes = 1.0 / 64.0;

    /** The block beginning at sample clock of the performer, under the host's transport. */
    Change follow (const HostTransport& transport, double sampleRate, int64_t clock) noexcept
    {
        // Told where the block begins: most blocks roll on where the last led, at its tempo, or
        // have still no timeline.
        if (running)
        {
            if (gives (transport) && transport.tempo == tempoGiven && sampleRate == sampleRateGiven)
                if (const auto drift = driftAt (transport, clock); drift <= jumpQuarterNotes && ! nudgedBy (drift))
                    return Change::none;
        }
        else if (! gives (transport))
        {
            return Change::none;
        }

        return timelineChange (transport, sampleRate, clock);
    }

    /** A timeline of the performer's own rather than the host's, at a tempo: it goes on from
        where it is, as follow would have it for a host at that very place. */
    Change goOnAt (double tempo, double sampleRate, int64_t clock) noexcept
    {
        // The tempo of the last block, and a place a host could give: nothing to work out.
        const auto here = quarterNotesAt (clock);
        if (running && tempo == tempoGiven && sampleRate == sampleRateGiven && std::abs (here) < farthestPosition)
            return Change::none;

        return timelineChange ({ true, true, tempo, true, here }, sampleRate, clock);
    }

    /** Forgets the timeline (a new sample rate). */
    void forget() noexcept { running = false; }

    /** The transport runs and the host said where and at which tempo. */
    bool isRunning() const noexcept { return running; }

    double quarterNotesAt (int64_t clock) const noexcept
    {
        return anchorQuarterNotes + (double) (clock - anchorClock) * quarterNotesPerSample;
    }

    /** The sample a position falls on, by the rounding rule. */
    int64_t sampleAt (double quarterNotes) const noexcept;
    /** The first point of a step grid that falls on a sample at or after clock. */
    int64_t firstPointFrom (const StepGrid& grid, int64_t clock) const noexcept;

private:
    // A position beyond some centuries of song is no position a host means.
    static constexpr double farthestPosition = 1.0e10;
    // A host position this close to where the last one led (a thousandth of a sample) is that
    // same position, given with the host's own rounding: the anchor stays.
    static constexpr double sameSample = 1.0e-3;

    /** Whether the transport runs and says where it is and at which tempo. */
    static bool gives (const HostTransport& transport) noexcept
    {
        return transport.playing && transport.hasPosition && transport.hasTempo && std::abs (transport.quarterNotes) < farthestPosition;
    }

    /** How far the host's position lies from where the last block led, in quarter notes. */
    double driftAt (const HostTransport& transport, int64_t clock) const noexcept { return std::abs (transport.quarterNotes - quarterNotesAt (clock)); }
    bool nudgedBy (double drift) const noexcept { return drift * samplesPerQuarterNote > sameSample; }

    /** What the block's transport did to the timeline, by every rule of follow. */
    Change timelineChange (const HostTransport& transport, double sampleRate, int64_t clock) noexcept;
    /** No timeline any more. */
    Change stop() noexcept;

    bool running = false;
    int64_t anchorClock = 0;
    double anchorQuarterNotes = 0.0;
    double samplesPerQuarterNote = 24000.0;
    double quarterNotesPerSample = 1.0 / 24000.0;

    // The last tempo and sample rate given, and the samples per quarter note they make.
    double tempoGiven = 120.0;
    double sampleRateGiven = 48000.0;
    double samplesPerQuarterGiven = 24000.0;
};
} // namespace nuvel
