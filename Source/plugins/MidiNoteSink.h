#pragma once

// The notes the chord engine plays, as MIDI: a note-on and a note-off at the sample of each
// start and stop, on the channel of the key that played the chord, with the velocity scaled to
// 1..127. The instrument after it must hear what Nuvel's synth does, and MIDI carries one note
// per key and channel, so the sink keeps, per channel and key, which parts sound: a chord note,
// the bass, or both. As in the synth, a start of a key and part ends that part wherever it sounds,
// and a start of a key that is on strikes it again (note-off, then note-on, at one sample); a
// stop ends its part on every channel, and the note-off goes out when no part is left. So no
// note-on ever reaches a key that is on, and a key that is not on is never switched off. Nuvel
// Chords sends these events to the instrument after it; the renderer records Nuvel's notes with
// the same sink.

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
    // What sounds of a key on a channel: bits of these, 0 when the key is off.
    static constexpr uint8_t chordPart = 1;
    static constexpr uint8_t bassPart = 2;

    int clampedPosition (int position) const noexcept { return juce::jlimit (0, lastPosition, position); }
    void endPart (size_t channel, int note, uint8_t part, int position);

    juce::MidiBuffer spare;
    const juce::MidiBuffer* lastHost = nullptr;
    int lastPosition = 0;
    std::array<std::array<uint8_t, 128>, 16> partsOn {};
};
