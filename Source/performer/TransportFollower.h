#pragma once

// TransportFollower gives every block the host's transport, also in blocks where the host said
// nothing of it. Some hosts send their position only when it changes (a start, a stop, a
// relocation, a new tempo), as LV2's time extension lets them, and the framework's LV2 wrapper
// then offers no position at all in the blocks between. Read as "stopped", such a block cut every
// held chord one block after the transport started. A follower that continues the last position
// the host gave, advanced by the samples played since at its tempo, keeps the transport running
// until a position says it stopped; a relocation or a new tempo is taken as it comes.
//
// Audio thread only; plain values, no allocation.

#include "performer/PerformanceSettings.h"

#include <cstdint>

namespace nuvel
{
class TransportFollower
{
public:
    /** A host that gives no position for a block means the transport is stopped (continues false),
        or that nothing changed since the last position it gave (continues true). */
    explicit TransportFollower (bool continuesWithoutPosition) : continues (continuesWithoutPosition) {}

    void prepare (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    /** The transport of a block of numSamples samples: the one the host gave (given null when it
        gave none), or the last one given, moved on to this block. */
    HostTransport follow (const HostTransport* given, int numSamples) noexcept;

private:
    const bool continues;
    double sampleRate = 44100.0;
    bool known = false;
    HostTransport next; // the last position given, moved on to the next block
};
} // namespace nuvel
