#include "chords/MidiClipFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

juce::MemoryBlock midiFileOf (const nuvel::Clip& clip)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (clip.numerator, clip.denominator).withTimeStamp (0.0));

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
