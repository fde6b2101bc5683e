/*
 * Renders the events block by block: place the play head, process, collect the played notes, then
 * hand the audio to the consumer. Event placement and total length share samplePosition, so both
 * round alike.
 */
#include "RenderLoop.h"

#include "HostPlayHead.h"

#include <cmath>

namespace render
{
namespace
{
constexpr int outputChannels = 2;

juce::int64 samplePosition (const juce::MidiMessage& event, double sampleRate)
{
    return (juce::int64) std::llround (event.getTimeStamp() * sampleRate);
}
} // namespace

juce::int64 renderLength (const TimedEvents& events, const RenderOptions& options)
{
    // Relies on the events being sorted by time.
    const auto lastEvent = events.empty() ? 0 : samplePosition (events.back(), options.sampleRate);
    return lastEvent + (juce::int64) std::llround (options.tailSeconds * options.sampleRate);
}

bool renderOffline (NuvelProcessor& processor, const TimedEvents& events, const RenderOptions& options, const BlockConsumer& consumer,
                    PlayedNotes* notes)
{
    std::optional<HostPlayHead> playHead;
    if (options.hostTempo)
        playHead.emplace (*options.hostTempo, options.transportPlaying, options.sampleRate);
    processor.setPlayHead (playHead ? &*playHead : nullptr);

    processor.setNonRealtime (true);
    processor.setPlayConfigDetails (0, outputChannels, options.sampleRate, options.blockSize);
    processor.prepareToPlay (options.sampleRate, options.blockSize);

    const auto total = renderLength (events, options);
    juce::AudioBuffer<float> block (outputChannels, options.blockSize);
    juce::MidiBuffer midi;
    auto next = events.begin();
    auto completed = true;

    for (juce::int64 done = 0; done < total && completed; done += block.getNumSamples())
    {
        // The last block may be shorter: 1100 samples in blocks of 512 run as 512, 512 and 76.
        const auto length = (int) std::min<juce::int64> (options.blockSize, total - done);
        block.setSize (outputChannels, length, false, false, true);
        midi.clear();

        // The iterator carries on from block to block, and offsets count from the block's start:
        // sample 600 lands at 88 in the block that begins at 512.
        for (; next != events.end() && samplePosition (*next, options.sampleRate) < done + length; ++next)
            midi.addEvent (*next, (int) (samplePosition (*next, options.sampleRate) - done));

        if (playHead)
            playHead->moveTo (done);

        processor.processBlock (block, midi);

        if (notes != nullptr)
            notes->collect();

        completed = consumer (block);
    }

    processor.releaseResources();
    // The play head is local to this function, so the processor must let go of it before
    // returning.
    processor.setPlayHead (nullptr);
    return completed;
}
} // namespace render
