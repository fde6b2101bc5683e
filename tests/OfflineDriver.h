#pragma once

// Runs a NuvelProcessor offline the way a host does: prepare, then blocks of a chosen size with
// MIDI events at chosen absolute sample positions, under a fake play head (or none).

#include "plugins/NuvelProcessor.h"

#include <map>
#include <optional>

class FakePlayHead : public juce::AudioPlayHead
{
public:
    bool hasPosition = true;
    bool playing = false;
    std::optional<double> bpm;
    std::optional<double> quarterNotes; // where in the song the host is, when it says

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);
        if (bpm)
            info.setBpm (*bpm);
        if (quarterNotes)
            info.setPpqPosition (*quarterNotes);
        return info;
    }

    /** Moves the song's position on by a block, while the transport runs at a tempo. */
    void advance (int numSamples, double sampleRate)
    {
        if (playing && bpm && quarterNotes)
            *quarterNotes += numSamples / sampleRate * *bpm / 60.0;
    }
};

class OfflineDriver
{
public:
    explicit OfflineDriver (NuvelProcessor& processorToDrive, double sampleRate = 48000.0, int samplesPerBlock = 512)
        : processor (processorToDrive), blockSize (samplesPerBlock)
    {
        processor.setPlayConfigDetails (0, 2, sampleRate, samplesPerBlock);
        processor.prepareToPlay (sampleRate, samplesPerBlock);
    }

    /** With no play head the processor uses its own tempo and counts the transport as stopped. */
    void usePlayHead (FakePlayHead* head) { processor.setPlayHead (head); }

    void addEvent (int64_t samplePosition, const juce::MidiMessage& message) { events.emplace (samplePosition, message); }
    void noteOn (int64_t at, int note, juce::uint8 velocity = 100, int channel = 1) { addEvent (at, juce::MidiMessage::noteOn (channel, note, velocity)); }
    void noteOff (int64_t at, int note, int channel = 1) { addEvent (at, juce::MidiMessage::noteOff (channel, note)); }
    void controller (int64_t at, int number, int value, int channel = 1) { addEvent (at, juce::MidiMessage::controllerEvent (channel, number, value)); }

    /** Renders the next numSamples samples block by block and returns them (two channels). */
    juce::AudioBuffer<float> render (int64_t numSamples)
    {
        juce::AudioBuffer<float> result (2, (int) numSamples);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        int64_t done = 0;

        while (done < numSamples)
        {
            const auto length = (int) std::min<int64_t> (blockSize, numSamples - done);
            block.setSize (2, length, false, false, true);
            midi.clear();

            for (auto it = events.lower_bound (position); it != events.end() && it->first < position + length;)
            {
                midi.addEvent (it->second, (int) (it->first - position));
                it = events.erase (it);
            }

            processor.processBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                result.copyFrom (channel, (int) done, block, channel, 0, length);

            done += length;
            position += length;
        }

        return result;
    }

    int64_t renderedSamples() const { return position; }

private:
    NuvelProcessor& processor;
    int blockSize;
    int64_t position = 0;
    std::multimap<int64_t, juce::MidiMessage> events;
};
