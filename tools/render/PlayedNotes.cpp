#include "PlayedNotes.h"

#include "chords/MidiClipFile.h"
#include "performer/Takes.h"

#include <algorithm>

namespace render
{
PlayedNotes::PlayedNotes (NuvelProcessor& processorToRecord)
    : processor (processorToRecord)
{
    // Whatever the instrument played before the render is not part of it.
    processor.capture.collect (played);
    played.clear();
}

void PlayedNotes::collect()
{
    processor.capture.collect (played);
}

juce::MemoryBlock PlayedNotes::midiFile() const
{
    return midiFileOf (nuvel::clipFromSampleZero (played, processor.capture.reachedSample(), processor.capture.sampleRate()));
}

int PlayedNotes::numNotes() const
{
    return (int) std::count_if (played.begin(), played.end(), [] (const auto& event) { return event.isNoteOn(); });
}
} // namespace render
