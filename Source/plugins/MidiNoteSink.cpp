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

void MidiNoteSink::startNote (int note, float velocity, bool, int channel, int position)
{
    auto& starts = startsOn[(size_t) channel - 1][(size_t) note];
    if (starts < 65535)
        ++starts;

    // A start is never a note-off: the quietest velocity still sounds.
    const auto midiVelocity = (juce::uint8) juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f));
    events.addEvent (juce::MidiMessage::noteOn (channel, note, midiVelocity), clampedPosition (position));
}

void MidiNoteSink::stopNote (int note, bool, int channel, int position)
{
    auto& starts = startsOn[(size_t) channel - 1][(size_t) note];
    if (starts == 0)
        return;

    if (--starts == 0)
        events.addEvent (juce::MidiMessage::noteOff (channel, note), clampedPosition (position));
}

void MidiNoteSink::stopAllNotes (int position)
{
    for (size_t channel = 0; channel < startsOn.size(); ++channel)
    {
        for (size_t note = 0; note < startsOn[channel].size(); ++note)
        {
            if (startsOn[channel][note] == 0)
                continue;

            startsOn[channel][note] = 0;
            events.addEvent (juce::MidiMessage::noteOff ((int) channel + 1, (int) note), clampedPosition (position));
        }
    }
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
    std::array<uint64_t, 2> keys {};
    for (const auto& channel : startsOn)
        for (size_t note = 0; note < channel.size(); ++note)
            if (channel[note] != 0)
                keys[note / 64] |= uint64_t { 1 } << (note % 64);
    return keys;
}
