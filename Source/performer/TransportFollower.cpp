#include "performer/TransportFollower.h"

#include <algorithm>
#include <cmath>

namespace nuvel
{
HostTransport TransportFollower::follow (const HostTransport* given, int numSamples) noexcept
{
    if (given != nullptr)
    {
        next = *given;
        known = true;
    }
    else if (! continues || ! known)
    {
        return {};
    }

    const auto now = next;

    // While it rolls at a known tempo, the host's position moves on by the block's samples, and
    // the bar start with it whenever a bar line passes.
    if (next.playing && next.hasTempo && std::isfinite (next.tempo) && sampleRate > 0.0)
    {
        next.quarterNotes += (double) std::max (0, numSamples) / sampleRate * next.tempo / 60.0;

        const auto bar = next.numerator * 4.0 / std::max (1, next.denominator);
        if (next.hasBarStart && bar > 0.0 && next.quarterNotes >= next.barStart + bar)
            next.barStart += std::floor ((next.quarterNotes - next.barStart) / bar) * bar;
    }

    return now;
}
} // namespace nuvel
