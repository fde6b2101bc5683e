/*
 * Measures rendered audio block by block and turns the totals into the one-line report. LevelMeter
 * only accumulates in add, so blocks may differ in size; renderSummary derives length, peak and
 * RMS afterwards.
 */
#include "RenderSummary.h"

#include <cmath>

namespace render
{
namespace
{
juce::String decibels (double gain)
{
    // Zero has no logarithm, so silence is caught first. The -1000 floor replaces JUCE's default
    // of -100, which would clamp very quiet levels. A gain of 0.5 reads -6.0 dBFS.
    return gain > 0.0 ? juce::String (juce::Decibels::gainToDecibels (gain, -1000.0), 1) + " dBFS" : "-inf dBFS";
}
} // namespace

void LevelMeter::add (const juce::AudioBuffer<float>& block)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const auto* samples = block.getReadPointer (channel);
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            peakLevel = std::max (peakLevel, std::abs (samples[i]));
            sumOfSquares += (double) samples[i] * samples[i];
        }
    }

    // Samples count across channels, frames do not: a stereo block of 512 adds 1024 and 512.
    sampleCount += (juce::int64) block.getNumChannels() * block.getNumSamples();
    frameCount += block.getNumSamples();
}

double LevelMeter::rms() const
{
    return sampleCount > 0 ? std::sqrt (sumOfSquares / (double) sampleCount) : 0.0;
}

juce::String renderSummary (const juce::File& output, double sampleRate, const LevelMeter& levels, double wallSeconds)
{
    const auto seconds = (double) levels.frames() / sampleRate;

    juce::String text;
    text << output.getFileName() << ": " << juce::String (seconds, 2) << " s at " << juce::String (sampleRate, 0) << " Hz"
         << ", peak " << decibels (levels.peak()) << (levels.peak() > 1.0f ? " (clipped)" : "")
         << ", RMS " << decibels (levels.rms());

    if (wallSeconds > 0.0)
        text << ", " << juce::String (seconds / wallSeconds, 1) << "x real time";

    return text;
}
} // namespace render
