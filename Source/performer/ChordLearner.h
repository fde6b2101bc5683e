#pragma once

// ChordLearner teaches a key a chord from what is played: the first key pressed is the key that
// will hold the chord; then the chord itself, all its notes down together, is taken when they are
// all released. A single note played on its own (a click on the on-screen keyboard, say) is put
// into or taken out of a chord being gathered note by note, which the editor then confirms. A
// chord has at most LearnedChord::maxNotes notes; more are refused, and learning goes on.
//
// The audio thread feeds it the notes it plays and publishes what it has learned so far as one
// record, which any other thread reads whole.

#include "performer/ChordSet.h"
#include "performer/PublishedWords.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nuvel
{
class ChordLearner
{
public:
    enum class Phase : uint8_t
    {
        idle,          // not learning
        waitingForKey, // the next key pressed will hold the chord
        keyDown,       // the key is down; the chord comes once every key is up
        waitingForChord
    };

    /** What has been learned so far, read whole. */
    struct Progress
    {
        Phase phase = Phase::idle;
        int key = -1;                       // the key that will hold the chord
        std::array<uint64_t, 2> gathered {}; // the notes gathered one by one, a bit each
        std::array<uint64_t, 2> playing {};  // the chord being played, its notes pressed since every key was up
        uint32_t taken = 0;                 // counts the chords taken whole, each ending a learning
        LearnedChord takenChord;            // the last of them, and the key it is for
        int takenKey = -1;
        uint32_t refused = 0;               // counts the chords refused for having too many notes
    };

    // The audio thread.
    void start() noexcept;
    void stop() noexcept;
    bool isLearning() const noexcept { return phase != Phase::idle; }
    /** Whether a key played while learning is down. */
    bool isDown (int note) const noexcept { return note >= 0 && note < ChordSet::numKeys && down[(size_t) note] > 0; }
    void noteOn (int note) noexcept;
    void noteOff (int note) noexcept;

    /** Any thread. */
    Progress progress() const noexcept;

    /** The notes of a set of bits (a note each), ascending; at most maxNotes of them. */
    static LearnedChord chordOf (const std::array<uint64_t, 2>& bits) noexcept;
    /** How many notes a set of bits holds, however many. */
    static int countOf (const std::array<uint64_t, 2>& bits) noexcept;

private:
    void publish() noexcept;

    Phase phase = Phase::idle;
    int key = -1;
    std::array<uint8_t, ChordSet::numKeys> down {}; // how often each key is down
    int keysDown = 0;
    std::array<uint64_t, 2> gesture {}; // the notes pressed since every key was up
    std::array<uint64_t, 2> gathered {};
    uint32_t taken = 0;
    LearnedChord takenChord;
    int takenKey = -1;
    uint32_t refused = 0;

    // The record for other threads.
    PublishedWords<7> published;
};
} // namespace nuvel
