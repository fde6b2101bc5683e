/*
 * Feeds a learner note-ons and note-offs by hand and reads its progress in between, then teaches
 * through a whole performer, and last runs the exchange between two threads. A learner hears
 * nothing until start(); after that the first key pressed and let go is the one being taught, and
 * what follows is its chord. Notes held together are taken when the last of them is let go, while
 * notes clicked singly are gathered and wait to be confirmed. The counts taken and refused only
 * tell that something happened; the phase tells what the learner waits for next.
 */
#include "PerformerHarness.h"
#include "performer/ChordSetExchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Teaching keys chords: what the learner takes from what is played, that learning sounds only
// what is played, and how a set reaches the audio thread.

namespace
{
using nuvel::ChordLearner;
using nuvel::LearnedChord;
using Phase = nuvel::ChordLearner::Phase;

// Expected chords are listed from the lowest note up, since chordOf gives the notes in that order
// however they were pressed. The list has to fit chord.notes: count is the write index and is not
// checked.
LearnedChord learned (std::initializer_list<int> notes)
{
    LearnedChord chord;
    for (const auto note : notes)
        chord.notes[(size_t) chord.count++] = (uint8_t) note;
    return chord;
}

/** Every key pressed together, then every key released. */
void play (ChordLearner& learner, std::initializer_list<int> notes)
{
    // No key goes up before the last one is down, so several notes reach the learner as one chord,
    // and a list of one as a single click.
    for (const auto note : notes)
        learner.noteOn (note);
    for (const auto note : notes)
        learner.noteOff (note);
}
} // namespace

TEST (ChordLearner, TakesTheKeyThenTheChordPlayedWholeWhenItsNotesAreReleased)
{
    ChordLearner learner;
    EXPECT_EQ (learner.progress().phase, Phase::idle);
    learner.noteOn (60);
    EXPECT_EQ (learner.progress().phase, Phase::idle) << "not learning: nothing is heard";

    learner.start();
    EXPECT_EQ (learner.progress().phase, Phase::waitingForKey);
    learner.noteOn (60);
    EXPECT_EQ (learner.progress().phase, Phase::keyDown);
    EXPECT_EQ (learner.progress().key, 60);
    learner.noteOff (60);
    EXPECT_EQ (learner.progress().phase, Phase::waitingForChord);

    // The chord, its notes pressed one after another and held together, released in any order.
    learner.noteOn (48);
    // 63 goes down before 58, so the expected 48 58 63 shows the notes sorted by pitch.
    learner.noteOn (63);
    learner.noteOn (58);
    EXPECT_EQ (ChordLearner::chordOf (learner.progress().playing), learned ({ 48, 58, 63 })) << "named as it is played";
    learner.noteOff (63);
    EXPECT_EQ (learner.progress().taken, 0u) << "not yet: a key is still down";
    EXPECT_EQ (ChordLearner::chordOf (learner.progress().playing).count, 3) << "a note let go still belongs to the chord";
    // 63 is up by now, but 48 and 58 are still down, so 67 joins the same chord: it ends with four
    // notes though no more than three were down at once.
    learner.noteOn (67);
    learner.noteOff (48);
    learner.noteOff (58);
    learner.noteOff (67);

    const auto progress = learner.progress();
    EXPECT_EQ (progress.taken, 1u);
    EXPECT_EQ (progress.takenKey, 60);
    EXPECT_EQ (progress.takenChord, learned ({ 48, 58, 63, 67 }));
    EXPECT_EQ (progress.phase, Phase::idle) << "a chord taken ends the learning";
    EXPECT_EQ (ChordLearner::chordOf (progress.playing).count, 0);
}

TEST (ChordLearner, GathersSingleNotesOneByOneAndRefusesMoreThanEight)
{
    ChordLearner learner;
    learner.start();
    play (learner, { 62 });
    for (const auto note : { 50, 57, 65, 69 })
        play (learner, { note });
    play (learner, { 57 }); // clicked again: taken out

    auto progress = learner.progress();
    EXPECT_EQ (progress.key, 62);
    EXPECT_EQ (ChordLearner::chordOf (progress.gathered), learned ({ 50, 65, 69 }));
    EXPECT_EQ (progress.taken, 0u) << "single notes are confirmed, not taken";

    // Three notes are left once 57 is taken out; these five fill the chord to its eight.
    for (const auto note : { 72, 74, 76, 77, 79 })
        play (learner, { note });
    EXPECT_EQ (ChordLearner::chordOf (learner.progress().gathered).count, 8);
    play (learner, { 81 });
    EXPECT_EQ (learner.progress().refused, 1u) << "a ninth note";
    EXPECT_EQ (ChordLearner::chordOf (learner.progress().gathered).count, 8);

    // A chord of nine is refused whole, and learning goes on.
    play (learner, { 40, 41, 42, 43, 44, 45, 46, 47, 48 });
    progress = learner.progress();
    EXPECT_EQ (progress.refused, 2u);
    EXPECT_EQ (progress.taken, 0u);
    EXPECT_EQ (progress.phase, Phase::waitingForChord);

    learner.stop();
    EXPECT_EQ (learner.progress().phase, Phase::idle);
    EXPECT_EQ (ChordLearner::chordOf (learner.progress().gathered).count, 0);
}

TEST (ChordLearner, WhileLearningEveryKeyPlaysItsOwnNoteAndNothingIsLeftOn)
{
    performerTests::PerformerDriver driver (48000.0, 64);
    driver.noteOn (0, 60);
    driver.render (64);
    ASSERT_EQ (driver.sink.held().size(), 4u) << "a chord sounds";

    // Key 60 is still down, so the release must come from startLearning itself, before another
    // block is rendered.
    driver.performer.startLearning();
    EXPECT_TRUE (driver.sink.held().empty()) << "it is released when learning starts";

    // The key, then a chord: each key sounds as itself, at its sample.
    driver.noteOn (100, 64);
    driver.noteOff (200, 64);
    driver.noteOn (300, 48);
    driver.noteOn (300, 55);
    driver.noteOn (310, 64);
    // Rendering goes on from where it ended, while note times count from the driver's start: this
    // call runs to sample 64 + 400 = 464, and the releases at 500 belong to the next.
    driver.render (400);
    EXPECT_EQ (driver.sink.held(), (std::vector<int> { 48, 55, 64 }));
    EXPECT_TRUE (driver.sink.held (true).empty()) << "no bass";

    // Stopped with keys down: their notes end there.
    driver.performer.stopLearning();
    EXPECT_TRUE (driver.sink.held().empty());
    driver.noteOff (500, 48);
    driver.noteOff (500, 55);
    driver.noteOff (500, 64);
    driver.noteOn (600, 62);
    driver.render (700);
    EXPECT_EQ (driver.sink.held(), (std::vector<int> { 62, 66, 69, 76 })) << "chords again";
}

TEST (ChordSetExchange, TheAudioThreadReadsWholeSetsWhileNewOnesArePublished)
{
    nuvel::ChordSetExchange exchange;
    EXPECT_TRUE (exchange.acquire()->isEmpty());

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    // No ASSERT may stand between here and the join: it would return with the thread still
    // joinable, and that terminates the program.
    std::thread audio ([&]
    {
        while (! done.load())
        {
            // Every set published holds one value in every note of every key.
            const auto* set = exchange.acquire();
            // The set is read long after acquire returned it, so the exchange must leave it alone
            // until the next acquire. The empty set read before the first publish has to pass this
            // check too.
            const auto first = set->keys[0].notes[0];
            for (const auto& chord : set->keys)
                for (const auto note : chord.notes)
                    if (note != first)
                        torn.fetch_add (1);
        }
    });

    for (int round = 1; round <= 2000; ++round)
    {
        nuvel::ChordSet set;
        for (auto& chord : set.keys)
            chord.notes.fill ((uint8_t) (round % 128));
        exchange.publish (set);
    }

    // Has to come before the join, which would otherwise wait for a loop that does not end.
    done.store (true);
    audio.join();
    EXPECT_EQ (torn.load(), 0);
    // The last set published is the one read, 2000 % 128 = 80, whichever rounds the audio thread
    // missed.
    EXPECT_EQ (exchange.acquire()->keys[127].notes[7], 2000 % 128);
}
