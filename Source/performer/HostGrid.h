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
    Change follow (const HostTransport& transport, double sampleRate, int64_t clock) noexcept;

    /** Forgets the timeline (a new sample rate). */
    void forget() noexcept { running = false; }

    /** The transport runs and the host said where and at which tempo. */
    bool isRunning() const noexcept { return running; }

    double quarterNotesAt (int64_t clock) const noexcept;
    /** The sample a position falls on, by the rounding rule. */
    int64_t sampleAt (double quarterNotes) const noexcept;
    /** The first point of a step grid that falls on a sample at or after clock. */
    int64_t firstPointFrom (const StepGrid& grid, int64_t clock) const noexcept;

private:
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
