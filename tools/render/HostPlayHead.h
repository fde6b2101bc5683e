#pragma once

// The host's transport as nuvel-render plays it: a fixed tempo in 4/4, running (or standing)
// from the render's first sample, where it stands at quarter note 0, the start of a bar, as a
// host does that plays from the song's start. What the instrument counts on the host's grid is
// counted from there.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace render
{
class HostPlayHead : public juce::AudioPlayHead
{
public:
    HostPlayHead (double tempoToReport, bool isPlaying, double rate)
        : bpm (tempoToReport), playing (isPlaying), sampleRate (rate)
    {
    }

    /** Where the next block begins, in samples from the render's start; a transport that stands
        stays at its start. */
    void moveTo (juce::int64 sample) noexcept { position = playing ? sample : 0; }

    juce::Optional<PositionInfo> getPosition() const override
    {
        const auto seconds = (double) position / sampleRate;
        const auto quarterNotes = seconds * bpm / 60.0;

        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature {});
        info.setIsPlaying (playing);
        info.setTimeInSamples (position);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (quarterNotes);
        info.setPpqPositionOfLastBarStart (std::floor (quarterNotes / quarterNotesPerBar) * quarterNotesPerBar);
        return info;
    }

private:
    static constexpr double quarterNotesPerBar = 4.0;

    const double bpm;
    const bool playing;
    const double sampleRate;
    juce::int64 position = 0;
};
} // namespace render
