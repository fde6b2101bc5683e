#include "chords/MidiClipFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace
{
/** The time signature as MIDI files carry it: a metronome click every beat of the signature's
    unit (24 MIDI clocks for a quarter note) and 8 thirty-seconds to a quarter note. */
juce::MidiMessage timeSignatureOf (int numerator, int denominator)
{
    auto power = 0;
    while ((1 << (power + 1)) <= denominator)
        ++power;

    const uint8_t data[] { 0xff, 0x58, 0x04, (uint8_t) numerator, (uint8_t) power, (uint8_t) std::max (1, 96 / (1 << power)), 8 };
    return { data, (int) sizeof data, 0.0 };
}
} // namespace

juce::MemoryBlock midiFileOf (const nuvel::Clip& clip)
{
    juce::MidiMessageSequence track;
    track.addEvent (timeSignatureOf (clip.numerator, clip.denominator));

    // A chord's name comes before its notes at the same tick.
    for (const auto& marker : clip.markers)
        track.addEvent (juce::MidiMessage::textMetaEvent (6, juce::String::fromUTF8 (marker.name.c_str())).withTimeStamp ((double) marker.tick));

    // Events of one tick keep the order they were played in.
    for (const auto& event : clip.events)
    {
        const auto message = event.status == 0
                                 ? juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60.0e6 / event.tempo))
                                 : juce::MidiMessage (event.status, event.key, event.velocity);
        track.addEvent (message.withTimeStamp ((double) event.tick));
    }

    juce::MidiFile file;
    file.setTicksPerQuarterNote (nuvel::Clip::ticksPerQuarterNote);
    file.addTrack (track);

    juce::MemoryBlock data;
    {
        juce::MemoryOutputStream stream (data, false);
        file.writeTo (stream, 1);
    }
    return data;
}
