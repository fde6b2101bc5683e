/*
 * Turns note-ons and note-offs into a taught pair of one key and one chord. After start, the first
 * note pressed becomes the key; once all keys are up, each further gesture, from first key down to
 * last key up, counts as a whole chord or as a single note to toggle. publish packs the state into
 * words, from which progress rebuilds a snapshot.
 */
#include "performer/ChordLearner.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace nuvel
{
namespace
{
void setBit (std::array<uint64_t, 2>& bits, int note) noexcept
{
    // The cast comes before the shift, because shifting a plain int by up to 63 would be
    // undefined. Note 67 sets bit 3 of the second word.
    bits[(size_t) note / 64] |= (uint64_t) 1 << (note % 64);
}
} // namespace

int ChordLearner::countOf (const std::array<uint64_t, 2>& bits) noexcept
{
    return (int) (std::bitset<64> (bits[0]).count() + std::bitset<64> (bits[1]).count());
}

LearnedChord ChordLearner::chordOf (const std::array<uint64_t, 2>& bits) noexcept
{
    LearnedChord chord;
    for (int note = 0; note < ChordSet::numKeys && chord.count < LearnedChord::maxNotes; ++note)
        if ((bits[(size_t) note / 64] >> (note % 64) & 1) != 0)
            chord.notes[(size_t) chord.count++] = (uint8_t) note;
    return chord;
}

void ChordLearner::start() noexcept
{
    phase = Phase::waitingForKey;
    key = -1;
    // Keys already held are forgotten, so their later note-offs find a zero count and are ignored.
    down.fill (0);
    keysDown = 0;
    gesture = {};
    gathered = {};
    publish();
}

void ChordLearner::stop() noexcept
{
    phase = Phase::idle;
    key = -1;
    gesture = {};
    gathered = {};
    publish();
}

void ChordLearner::noteOn (int note) noexcept
{
    if (phase == Phase::idle || note < 0 || note >= ChordSet::numKeys)
        return;

    // Presses are counted, so a note struck twice needs two note-offs before its key is up.
    if (down[(size_t) note]++ == 0)
        ++keysDown;

    if (phase == Phase::waitingForKey)
    {
        key = note;
        phase = Phase::keyDown;
        publish();
        return;
    }

    // Published as it grows, so that the chord can be named while it is played.
    if (phase == Phase::waitingForChord)
    {
        // A gesture only gains notes: 60 and 64 down, 60 up, 67 down, then all up makes three
        // notes.
        setBit (gesture, note);
        publish();
    }
}

void ChordLearner::noteOff (int note) noexcept
{
    if (phase == Phase::idle || note < 0 || note >= ChordSet::numKeys || down[(size_t) note] == 0)
        return;

    if (--down[(size_t) note] == 0)
        --keysDown;

    if (keysDown > 0)
        return;

    // Every key is up: the key that will hold the chord is let go, or a chord or a note was played.
    if (phase == Phase::keyDown)
    {
        phase = Phase::waitingForChord;
    }
    else if (const auto count = countOf (gesture); count >= 2)
    {
        if (count > LearnedChord::maxNotes)
        {
            ++refused;
        }
        else
        {
            takenChord = chordOf (gesture);
            takenKey = key;
            ++taken;
            phase = Phase::idle;
            key = -1;
            gathered = {};
        }
    }
    else if (count == 1)
    {
        // Toggled on a copy, so that one note too many leaves gathered as it was. With 60 and 64
        // gathered, playing 64 removes it and playing 67 adds it.
        auto toggled = gathered;
        toggled[0] ^= gesture[0];
        toggled[1] ^= gesture[1];

        if (countOf (toggled) > LearnedChord::maxNotes)
            ++refused;
        else
            gathered = toggled;
    }

    gesture = {};
    publish();
}

void ChordLearner::publish() noexcept
{
    uint64_t notes = 0;
    std::memcpy (&notes, takenChord.notes.data(), sizeof notes);

    // Both keys are stored plus one, so that -1 for none becomes 0; progress subtracts it again
    // and relies on this order of words.
    published.write ({ (uint64_t) phase | (uint64_t) (uint8_t) (key + 1) << 8 | (uint64_t) (uint8_t) (takenKey + 1) << 16
                           | (uint64_t) (uint8_t) takenChord.count << 24 | (uint64_t) taken << 32,
                       gathered[0], gathered[1], notes, refused, gesture[0], gesture[1] });
}

ChordLearner::Progress ChordLearner::progress() const noexcept
{
    const auto words = published.read();

    Progress result;
    result.phase = (Phase) (uint8_t) words[0];
    result.key = (int) (uint8_t) (words[0] >> 8) - 1;
    result.takenKey = (int) (uint8_t) (words[0] >> 16) - 1;
    result.takenChord.count = std::min ((int) (uint8_t) (words[0] >> 24), LearnedChord::maxNotes);
    result.taken = (uint32_t) (words[0] >> 32);
    result.gathered = { words[1], words[2] };
    std::memcpy (result.takenChord.notes.data(), &words[3], sizeof (uint64_t));
    result.refused = (uint32_t) words[4];
    result.playing = { words[5], words[6] };
    return result;
}
} // namespace nuvel
