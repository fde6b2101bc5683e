#pragma once

// The closing line of a render: how long the audio is, how loud (peak and RMS over both channels,
// in dBFS, measured before the WAV's 24-bit conversion so that clipping shows), and how fast it
// was made, in seconds of audio per second of wall time.

#include <juce_audio_basics/juce_audio_basics.h>

namespace render
{
class LevelMeter
{
public:
    void add (const juce::AudioBuffer<float>& block);

    float peak() const { return peakLevel; }
    double rms() const;
    juce::int64 frames() const { return frameCount; }

private:
    float peakLevel = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 sampleCount = 0;
    juce::int64 frameCount = 0;
};

juce::String renderSummary (const juce::File& output, double sampleRate, const LevelMeter& levels, double wallSeconds);
} // namespace render
