#include "ProgressionTestSupport.h"
#include "performer/HostSong.h"
#include "performer/PerformerHarness.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// How the performer plays a progression over time: one changed while it plays, a change of how
// its chords sound, the switch turned off and on under a key, a progression emptied, the lock
// taking hold and letting go, its chords' own bass, hold switched off, and what it publishes for
// the editor.
//
// At 48 kHz and 120 beats per minute a beat is 24000 samples; blocks are 1000 samples long, so
// that a setting changed "at" a sample takes hold there. Unless a case says otherwise the
// progression is C (48 64 67) for 2 beats, F (53 60 69) for 1 and G (55 62 71) for 1, over the
// tonic 60, played by the key 60 at sample 0 as block chords without a bass, at the instrument's
// tempo.

namespace
{
using nuvel::Progression;
using performerTests::PlayedNote;
using progressionTests::progressionOf;
using Played = std::vector<PlayedNote>;
using Notes = std::vector<int>;

const Notes c { 48, 64, 67 }, f { 53, 60, 69 }, g { 55, 62, 71 };

const auto cfg = progressionOf ({ { c, 2 }, { f, 1 }, { g, 1 } });

Played sounds (int64_t sample, const Notes& notes, bool start)
{
    Played played;
    for (const auto note : notes)
        played.push_back ({ sample, note, false, start });
    return played;
}

Played change (int64_t sample, const Notes& from, const Notes& to)
{
    auto played = sounds (sample, from, false);
    const auto started = sounds (sample, to, true);
    played.insert (played.end(), started.begin(), started.end());
    return played;
}

/** By sample, then stops first, then by note, as the sink's order within a sample is the performer's own. */
Played sorted (Played played)
{
    std::sort (played.begin(), played.end(), [] (const PlayedNote& a, const PlayedNote& b)
    {
        return std::make_tuple (a.sample, a.start, a.note) < std::make_tuple (b.sample, b.start, b.note);
    });
    return played;
}

Played joined (std::initializer_list<Played> parts)
{
    Played played;
    for (const auto& part : parts)
        played.insert (played.end(), part.begin(), part.end());
    return sorted (played);
}

struct ProgressionDriver : performerTests::PerformerDriver
{
    explicit ProgressionDriver (const Progression& progression) : PerformerDriver (48000.0, 1000)
    {
        settings.extension = -1;
        settings.bass = false;
        settings.sync = false;
        settings.progressionOn = true;
        settings.progression = &progression;
        noteOn (0, 60);
    }

    Played played() const { return sorted (sink.played); }
};
} // namespace

TEST (ProgressionPlay, AProgressionChangedWhilePlayingTakesOverAtTheNextChange)
{
    // From sample 10000 on, four chords of a beat: C still ends at 48000, where the new one's
    // second chord follows (the index goes on from 0 to 1), then its third and fourth. From 100000
    // on, a single B flat of 3 beats: at 120000 the index goes on to 4, modulo 1 its first, which
    // then comes round again 72000 samples later.
    const Notes dm { 50, 65, 69 }, em { 52, 67, 71 }, am { 57, 60, 64 }, bdim { 59, 62, 65 }, bb { 46, 62, 65 };
    const auto fourBeats = progressionOf ({ { dm, 1 }, { em, 1 }, { am, 1 }, { bdim, 1 } });
    const auto oneChord = progressionOf ({ { bb, 3 } });

    ProgressionDriver driver (cfg);
    driver.at (10000, [&] (auto& settings) { settings.progression = &fourBeats; });
    driver.at (100000, [&] (auto& settings) { settings.progression = &oneChord; });
    driver.render (192001);

    EXPECT_EQ (driver.played(), joined ({ sounds (0, c, true), change (48000, c, em), change (72000, em, am), change (96000, am, bdim),
                                          change (120000, bdim, bb), change (192000, bb, bb) }));
}

TEST (ProgressionPlay, AChangeOfHowItsChordsSoundRebuildsTheChordPlayingAndTheProgressionGoesOn)
{
    // An octave up from 30000: C again there, 60 76 79, and F on its sample, an octave up too.
    ProgressionDriver driver (cfg);
    driver.at (30000, [] (auto& settings) { settings.octave = 1; });
    driver.render (48001);

    EXPECT_EQ (driver.played(), joined ({ sounds (0, c, true), change (30000, c, { 60, 76, 79 }), change (48000, { 60, 76, 79 }, { 65, 72, 81 }) }));
}

TEST (ProgressionPlay, TheSwitchGivesWayToTheKeysOwnChordAndBackToTheProgressionFromItsStart)
{
    // Off at 30000: the key's own C major; on at 60000: the progression from its first chord,
    // its changes counted from there.
    ProgressionDriver driver (cfg);
    driver.at (30000, [] (auto& settings) { settings.progressionOn = false; });
    driver.at (60000, [] (auto& settings) { settings.progressionOn = true; });
    driver.render (108001);

    EXPECT_EQ (driver.played(), joined ({ sounds (0, c, true), change (30000, c, { 60, 64, 67 }), change (60000, { 60, 64, 67 }, c),
                                          change (108000, c, f) }));
}

TEST (ProgressionPlay, AProgressionEmptiedWhilePlayingGivesWayToTheKeysOwnChordAtTheNextChange)
{
    const Progression none;
    ProgressionDriver driver (cfg);
    driver.at (30000, [&] (auto& settings) { settings.progression = &none; });
    driver.render (120001);

    EXPECT_EQ (driver.played(), joined ({ sounds (0, c, true), change (48000, c, { 60, 64, 67 }) }));
}

TEST (ProgressionPlay, TheLockTakingHoldMovesTheNextChangeToTheNextBarLineAndLettingGoKeepsWhatIsLeft)
{
    // Played at the instrument's 60 beats per minute (48000 samples a beat) from 0; at 30000 the
    // host's transport starts at quarter note 0.25 of its song, at 120: C goes on to the bar line
    // at 4, 3.75 beats of 24000 on (120000), then G and C on 5 and 6 (144000, 168000). At
    // 200000 (7.33) the lock is switched off: C keeps the two thirds of a beat it has left, at the
    // instrument's tempo (32000 samples, to 232000), and F its one (280000).
    ProgressionDriver driver (cfg);
    driver.settings.tempo = 60.0f;
    driver.host = performerTests::songOf ({ { 0, 0.0, 120.0, false }, { 30000, 0.25, 120.0 } });
    driver.at (200000, [] (auto& settings) { settings.gridLock = false; });
    driver.render (280001);

    EXPECT_EQ (driver.played(), joined ({ sounds (0, c, true), change (120000, c, f), change (144000, f, g), change (168000, g, c),
                                          change (232000, c, f), change (280000, f, g) }));
}

TEST (ProgressionPlay, WithTheBassAChordsLowestNoteIsItsBassAndALoneNoteStaysTheChords)
{
    // C for a beat, then a lone D (50) for a beat. With the bass on, at any bass octave, C's 48
    // sounds as its bass and nothing is added below it; the lone note is the chord, with no bass
    // of its own. With the bass off, every note is the chord's.
    const auto withALoneNote = progressionOf ({ { c, 1 }, { { 50 }, 1 } });
    for (const auto bass : { true, false })
    {
        ProgressionDriver driver (withALoneNote);
        driver.settings.bass = bass;
        driver.settings.bassOctave = -1;
        driver.render (48001);

        const auto cChord = [bass] (int64_t sample, bool start)
        {
            return Played { { sample, 48, bass, start }, { sample, 64, false, start }, { sample, 67, false, start } };
        };
        EXPECT_EQ (driver.played(), joined ({ cChord (0, true), cChord (24000, false), sounds (24000, { 50 }, true), sounds (48000, { 50 }, false),
                                              cChord (48000, true) }))
            << (bass ? "the bass on" : "the bass off");
    }
}

TEST (ProgressionPlay, HoldSwitchedOffWithTheKeyUpEndsIt)
{
    ProgressionDriver driver (cfg);
    driver.settings.hold = true;
    driver.noteOff (1000, 60);
    driver.at (60000, [] (auto& settings) { settings.hold = false; });
    driver.render (120000);

    EXPECT_EQ (driver.played(), joined ({ sounds (0, c, true), change (48000, c, f), sounds (60000, f, false) }));
}

TEST (ProgressionPlay, TheChordPlayingAndTheKeyArePublishedForTheEditor)
{
    ProgressionDriver driver (cfg);
    EXPECT_EQ (driver.performer.progressionChord.load(), -1);
    EXPECT_EQ (driver.performer.progressionKey.load(), -1);

    driver.noteOn (100000, 63);
    driver.noteOff (110000, 63);
    const std::pair<int64_t, int> chordPlaying[] { { 1000, 0 }, { 49000, 1 }, { 73000, 2 }, { 97000, 0 }, { 101000, 0 }, { 111000, 0 } };
    const int keyPlayed[] { 60, 60, 60, 60, 63, 60 };
    for (size_t i = 0; i < std::size (chordPlaying); ++i)
    {
        driver.render (chordPlaying[i].first - driver.renderedSamples());
        EXPECT_EQ (driver.performer.progressionChord.load(), chordPlaying[i].second) << chordPlaying[i].first;
        EXPECT_EQ (driver.performer.progressionKey.load(), keyPlayed[i]) << chordPlaying[i].first;
    }

    // Let go: no chord plays, and the key it played in last stays for a clip in that key.
    driver.noteOff (112000, 60);
    driver.render (2000);
    EXPECT_EQ (driver.performer.progressionChord.load(), -1);
    EXPECT_EQ (driver.performer.progressionKey.load(), 60);
    EXPECT_EQ (driver.performer.soundingRoot.load(), -1);
}

TEST (ProgressionPlay, ARecordNoFileCouldHoldPlaysWithinTheKeyboardAndItsRanges)
{
    // 99 chords (32 play), beats of 0 and 1000 (1 and 16), notes out of order and as wide as the
    // keyboard, a chord of no notes, a tonic off the keyboard (0). The keys 60 (the driver's) and
    // 127 are both struck at sample 0: the last, 127, moves every note up 127 and folds each chord
    // down by octaves; what still lies off the keyboard is left out.
    Progression damaged;
    damaged.count = 99;
    damaged.tonic = -50;
    for (size_t i = 0; i < damaged.chords.size(); ++i)
    {
        auto& chord = damaged.chords[i];
        chord.beats = i % 2 == 0 ? 0 : 1000;
        chord.chord.count = (int) (i % 3);
        chord.chord.notes = { 127, 0, 64 };
    }

    ProgressionDriver driver (damaged);
    driver.noteOn (0, 127);
    driver.render (24000 * 17 * 17);

    // Chords of a beat and of sixteen in turn, every third of no notes: the first sounds nothing,
    // the second from 24000 for 16 beats, the third from 408000 for one, the fourth nothing from
    // 432000 for 16, the fifth from 816000 for one, the sixth from 840000.
    std::vector<int64_t> changes;
    for (const auto& played : driver.sink.played)
    {
        EXPECT_GE (played.note, 0);
        EXPECT_LE (played.note, 127);
        if (played.start && (changes.empty() || changes.back() != played.sample))
            changes.push_back (played.sample);
    }
    ASSERT_GE (changes.size(), 4u);
    EXPECT_EQ (std::vector<int64_t> (changes.begin(), changes.begin() + 4), (std::vector<int64_t> { 24000, 408000, 816000, 840000 }));
}
