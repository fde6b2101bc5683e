#include "PlayedNotes.h"

#include <cmath>

namespace render
{
namespace
{
constexpr int ticksPerQuarterNote = 960;
constexpr size_t blockEventBytes = 65536;
} // namespace

PlayedNotes::PlayedNotes (NuvelProcessor& processorToRecord)
    : processor (processorToRecord), notes (blockEventBytes)
{
    processor.observeNotes (&notes);
}

PlayedNotes::~PlayedNotes()
{
    processor.observeNotes (nullptr);
}

void PlayedNotes::beginBlock (int numSamples)
{
    notes.beginBlock (numSamples);
}

void PlayedNotes::endBlock (juce::int64 blockStart)
{
    for (const auto metadata : notes.events)
        played.addEvent (metadata.getMessage().withTimeStamp ((double) (blockStart + metadata.samplePosition)));

    notes.events.clear();
}

juce::MemoryBlock PlayedNotes::midiFile (double sampleRate, double tempo) const
{
    const auto ticksPerSample = tempo / 60.0 * ticksPerQuarterNote / sampleRate;

    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60.0e6 / tempo)).withTimeStamp (0.0));
    for (const auto* held : played)
        track.addEvent (held->message.withTimeStamp ((double) std::llround (held->message.getTimeStamp() * ticksPerSample)));

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarterNote);
    file.addTrack (track);

    juce::MemoryBlock data;
    {
        juce::MemoryOutputStream stream (data, false);
        file.writeTo (stream, 1);
    }
    return data;
}

int PlayedNotes::numNotes() const
{
    auto starts = 0;
    for (const auto* held : played)
        starts += held->message.isNoteOn() ? 1 : 0;
    return starts;
}
} // namespace render
