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
    const auto part = bass ? bassPart : chordPart;
    const auto ch = (size_t) channel - 1;

    // The synth starts a new voice and lets the one of this key and part fade, whatever channel
    // started it.
    for (size_t other = 0; other < partsOn.size(); ++other)
        if (other != ch)
            endPart (other, note, part, position);

    auto& on = partsOn[ch][(size_t) note];
    if (on != 0)
        events.addEvent (juce::MidiMessage::noteOff (channel, note), clampedPosition (position));
    on |= part;

    // A start is never a note-off: the quietest velocity still sounds.
    const auto midiVelocity = (juce::uint8) juce::jlimit (1, 127, juce::roundToInt (velocity * 127.0f));
    events.addEvent (juce::MidiMessage::noteOn (channel, note, midiVelocity), clampedPosition (position));
}

void MidiNoteSink::stopNote (int note, bool bass, int, int position)
{
    // The synth releases every voice of the key and part, whatever channel started it.
    for (size_t channel = 0; channel < partsOn.size(); ++channel)
        endPart (channel, note, bass ? bassPart : chordPart, position);
}

void MidiNoteSink::endPart (size_t channel, int note, uint8_t part, int position)
{
    auto& on = partsOn[channel][(size_t) note];
    if ((on & part) == 0)
        return;

    on = (uint8_t) (on & ~part);
    if (on == 0)
        events.addEvent (juce::MidiMessage::noteOff ((int) channel + 1, note), clampedPosition (position));
}

void MidiNoteSink::stopAllNotes (int position)
{
    for (size_t channel = 0; channel < partsOn.size(); ++channel)
    {
        for (size_t note = 0; note < partsOn[channel].size(); ++note)
        {
            if (partsOn[channel][note] == 0)
                continue;

            partsOn[channel][note] = 0;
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
    for (const auto& channel : partsOn)
        for (size_t note = 0; note < channel.size(); ++note)
            if (channel[note] != 0)
                keys[note / 64] |= uint64_t { 1 } << (note % 64);
    return keys;
}
