#pragma once

// The performer's notes as a MIDI instrument must hear them to sound what Nuvel's synth sounds.
// MIDI carries one note per key and channel, so the tracker keeps, per channel and key, which
// parts sound: a chord note, the bass, or both. As in the synth, a start of a key and part ends
// that part wherever it sounds, and a start of a key that is on strikes it again (note-off, then
// note-on); a stop ends its part on every channel, and the note-off goes out when no part is left.
// So no note-on ever reaches a key that is on, and a key that is not on is never switched off.
// Nuvel Chords' MIDI output and the take capture both speak through one.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace nuvel
{
class MidiNoteTracker
{
public:
    /** A note-on or note-off: the status byte (with the channel), the key and the velocity. */
    struct Message
    {
        uint8_t status;
        uint8_t note;
        uint8_t velocity;
    };

    static constexpr uint8_t noteOff = 0x80;
    static constexpr uint8_t noteOn = 0x90;

    /** velocity is 0..1; the note-on's is scaled to 1..127, as a start is never a note-off. */
    template <typename Emit>
    void start (int note, float velocity, bool bass, int channel, Emit&& emit)
    {
        const auto part = bass ? bassPart : chordPart;
        const auto ch = (size_t) channel - 1;

        // The synth starts a new voice and lets the one of this key and part fade, whatever
        // channel started it.
        for (size_t other = 0; other < partsOn.size(); ++other)
            if (other != ch)
                endPart (other, note, part, emit);

        auto& on = partsOn[ch][(size_t) note];
        if (on != 0)
            emit (Message { (uint8_t) (noteOff + ch), (uint8_t) note, 0 });
        on = (uint8_t) (on | part);

        const auto midiVelocity = std::clamp ((int) std::lrint (velocity * 127.0f), 1, 127);
        emit (Message { (uint8_t) (noteOn + ch), (uint8_t) note, (uint8_t) midiVelocity });
    }

    /** The synth releases every voice of the key and part, whatever channel started it. */
    template <typename Emit>
    void stop (int note, bool bass, Emit&& emit)
    {
        for (size_t channel = 0; channel < partsOn.size(); ++channel)
            endPart (channel, note, bass ? bassPart : chordPart, emit);
    }

    template <typename Emit>
    void stopAll (Emit&& emit)
    {
        for (size_t channel = 0; channel < partsOn.size(); ++channel)
        {
            for (size_t note = 0; note < partsOn[channel].size(); ++note)
            {
                if (partsOn[channel][note] == 0)
                    continue;

                partsOn[channel][note] = 0;
                emit (Message { (uint8_t) (noteOff + channel), (uint8_t) note, 0 });
            }
        }
    }

    /** Keys on, on any channel: key k is bit k % 64 of word k / 64. */
    std::array<uint64_t, 2> soundingKeys() const noexcept
    {
        std::array<uint64_t, 2> keys {};
        for (const auto& channel : partsOn)
            for (size_t note = 0; note < channel.size(); ++note)
                if (channel[note] != 0)
                    keys[note / 64] |= uint64_t { 1 } << (note % 64);
        return keys;
    }

private:
    // What sounds of a key on a channel: bits of these, 0 when the key is off.
    static constexpr uint8_t chordPart = 1;
    static constexpr uint8_t bassPart = 2;

    template <typename Emit>
    void endPart (size_t channel, int note, uint8_t part, Emit& emit)
    {
        auto& on = partsOn[channel][(size_t) note];
        if ((on & part) == 0)
            return;

        on = (uint8_t) (on & ~part);
        if (on == 0)
            emit (Message { (uint8_t) (noteOff + channel), (uint8_t) note, 0 });
    }

    std::array<std::array<uint8_t, 128>, 16> partsOn {};
};
} // namespace nuvel
