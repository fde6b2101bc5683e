#pragma once

// A host's play head over a song (see performerTests::HostSong): the host moves it to the first
// sample of each block before it processes the block, and it gives the tempo, whether the
// transport runs and, where the song says so, the position in quarter notes.

#include "performer/HostSong.h"

#include <juce_audio_basics/juce_audio_basics.h>

class SongPlayHead : public juce::AudioPlayHead
{
public:
    explicit SongPlayHead (performerTests::HostSong songToPlay) : song (std::move (songToPlay)) {}

    void moveTo (int64_t sample) { now = sample; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto transport = song.at (now);

        PositionInfo info;
        info.setIsPlaying (transport.playing);
        info.setBpm (transport.tempo);
        info.setTimeInSamples (now);
        if (transport.hasPosition)
            info.setPpqPosition (transport.quarterNotes);
        return info;
    }

private:
    performerTests::HostSong song;
    int64_t now = 0;
};
