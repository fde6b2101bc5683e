#pragma once

// A host's song for tests: stretches, each from a sample on, rolling at a tempo from a position in
// quarter notes, or stopped, with or without saying where it is. A block sees the transport of
// the stretch its first sample lies in, moved on to that sample. songOf gives a performer
// driver's host such a song.

#include "performer/PerformanceSettings.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace performerTests
{
struct HostSong
{
    struct Stretch
    {
        int64_t from;
        double quarterNotes;
        double tempo;
        bool playing = true;
        bool hasPosition = true;
    };

    std::vector<Stretch> stretches;
    double sampleRate = 48000.0;

    nuvel::HostTransport at (int64_t sample) const
    {
        auto stretch = stretches.front();
        for (const auto& later : stretches)
            if (later.from <= sample)
                stretch = later;

        nuvel::HostTransport transport;
        transport.playing = stretch.playing;
        transport.hasTempo = true;
        transport.tempo = stretch.tempo;
        transport.hasPosition = stretch.hasPosition;
        transport.quarterNotes = stretch.quarterNotes
                               + (stretch.playing ? (double) (sample - stretch.from) / sampleRate * stretch.tempo / 60.0 : 0.0);
        return transport;
    }
};

/** A host playing the stretches, as a performer driver asks it for its transport at a sample. */
inline std::function<nuvel::HostTransport (int64_t)> songOf (std::vector<HostSong::Stretch> stretches, double sampleRate = 48000.0)
{
    return [song = HostSong { std::move (stretches), sampleRate }] (int64_t sample) { return song.at (sample); };
}
} // namespace performerTests
