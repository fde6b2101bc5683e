#pragma once

// The notes the chord performer plays, as MIDI: a note-on and a note-off at the sample of each
// start and stop, on the channel of the key that played the chord, as a MidiNoteTracker turns
// them into what an instrument must hear to sound what Nuvel's synth sounds. Nuvel Chords sends
// these events to the instrument after it; the renderer records Nuvel's notes with the same sink.

#include "performer/MidiNoteTracker.h"
#include "performer/NoteSink.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

class MidiNoteSink : public nuvel::NoteSink
{
public:
    /** Reserves room for the events of a block; nothing grows while blocks are played. */
    explicit MidiNoteSink (size_t reservedBytes);

    /** Positions from here on fall inside a block of numSamples samples. Events made between
        blocks (a reset while preparing or releasing) stay at the start of the next block. */
    void beginBlock (int numSamples) noexcept;

    void render (int, int) override {}
    void startNote (int note, float velocity, bool bass, int channel, int position) override;
    void stopNote (int note, bool bass, int channel, int position) override;
    void stopAllNotes (int position) override;

    /** Moves the block's events into the host's buffer, which takes the storage reserved for
        them, and starts the next block empty. The audio thread never allocates for it as long
        as the host keeps its buffer, as the framework's wrappers do. */
    void handOver (juce::MidiBuffer& host);

    /** Keys on, on any channel: key k is bit k % 64 of word k / 64. */
    std::array<uint64_t, 2> soundingKeys() const noexcept;

    /** The events of the block so far. */
    juce::MidiBuffer events;

private:
    /** What adds the tracker's messages to the block at a sample. */
    auto at (int position) noexcept
    {
        return [this, sample = juce::jlimit (0, lastPosition, position)] (nuvel::MidiNoteTracker::Message message)
        {
            events.addEvent (juce::MidiMessage (message.status, message.note, message.velocity), sample);
        };
    }

    juce::MidiBuffer spare;
    const juce::MidiBuffer* lastHost = nullptr;
    int lastPosition = 0;
    nuvel::MidiNoteTracker tracker;
};
