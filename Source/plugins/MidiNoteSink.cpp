#include "plugins/MidiNoteSink.h"

MidiNoteSink::MidiNoteSink (size_t reservedBytes)
{
    events.ensureSize (reservedBytes);
    spare.ensureSize (reservedBytes);
}

void MidiNoteSink::beginBlock (int numSamples) noexcept
{
    lastPosition = juce::jmax (0, numSamples - 1);
}

void MidiNoteSink::startNote (int note, float velocity, bool bass, int channel, int position)
{
    tracker.start (note, velocity, bass, channel, at (position));
}

void MidiNoteSink::stopNote (int note, bool bass, int, int position)
{
    tracker.stop (note, bass, at (position));
}

void MidiNoteSink::stopAllNotes (int position)
{
    tracker.stopAll (at (position));
}

void MidiNoteSink::handOver (juce::MidiBuffer& host)
{
    host.swapWith (events);

    // What the host's buffer held comes to us. From the buffer we handed our storage to the
    // block before (the framework's wrappers keep one buffer for the plug-in's life), that is our
    // other reserved storage; a buffer new to us brings its own, perhaps smaller, which is put
    // aside in place of the spare, so that nothing we fill ever grows.
    if (&host != lastHost)
        events.swapWith (spare);

    lastHost = &host;
    events.clear();
    lastPosition = 0;
}

std::array<uint64_t, 2> MidiNoteSink::soundingKeys() const noexcept
{
    return tracker.soundingKeys();
}
