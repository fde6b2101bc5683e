#pragma once

// The notes the chord engine plays, as MIDI: a note-on and a note-off at the sample of each
// start and stop, on the channel of the key that played the chord, with the velocity scaled to
// 1..127. MIDI carries one note per key and channel, so where the chord and the bass (or two
// steps) sound the same key, its starts are counted and the note-off goes out only when the last
// of them stops; a key that is not on is never switched off. Nuvel Chords sends these events to
// the instrument after it; the renderer records Nuvel's notes with the same sink.

#include "chords/NoteSink.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

class MidiNoteSink : public NoteSink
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

    /** Keys with a start not yet stopped, on any channel: key k is bit k % 64 of word k / 64. */
    std::array<uint64_t, 2> soundingKeys() const noexcept;

    /** The events of the block so far. */
    juce::MidiBuffer events;

private:
    int clampedPosition (int position) const noexcept { return juce::jlimit (0, lastPosition, position); }

    juce::MidiBuffer spare;
    const juce::MidiBuffer* lastHost = nullptr;
    int lastPosition = 0;
    std::array<std::array<uint16_t, 128>, 16> startsOn {};
};
