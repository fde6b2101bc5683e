#include "performer/Harmony.h"
#include "performer/ProgressionBuilder.h"
#include "performer/ProgressionFromTake.h"

#include "ProgressionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// A take made into a progression: its chords in order, as they sounded with their bass, each as
// long as until the next, rounded to the beat.

namespace
{
using nuvel::Clip;

/** A chord of a take: where its marker stands, its notes each struck at a beat and held for a
    time, all in beats. */
struct Struck
{
    double beat;
    std::vector<std::pair<double, int>> notes; // beat struck, key
    double held;
    bool marked = true;
};

Clip clipOf (const std::vector<Struck>& chords)
{
    Clip clip;
    clip.events.push_back ({ 0, 0, 0, 0, 120.0, false });
    const auto ticks = [] (double beat) { return (int64_t) std::llround (beat * Clip::ticksPerQuarterNote); };

    for (const auto& chord : chords)
    {
        if (chord.marked)
            clip.markers.push_back ({ ticks (chord.beat), "" });
        for (const auto& [beat, key] : chord.notes)
        {
            clip.events.push_back ({ ticks (beat), 0x90, (uint8_t) key, 100, 0.0, key < 48 });
            clip.events.push_back ({ ticks (beat + chord.held), 0x80, (uint8_t) key, 0, 0.0, key < 48 });
        }
    }

    std::stable_sort (clip.events.begin() + 1, clip.events.end(), [] (const nuvel::ClipEvent& a, const nuvel::ClipEvent& b) { return a.tick < b.tick; });
    clip.length = clip.events.back().tick;
    return clip;
}

std::vector<std::pair<double, int>> block (double beat, std::initializer_list<int> keys)
{
    std::vector<std::pair<double, int>> notes;
    for (const auto key : keys)
        notes.push_back ({ beat, key });
    return notes;
}

using Read = progressionTests::ReadChord;
using progressionTests::chordsOf;
} // namespace

TEST (ProgressionFromTake, TakesEachChordAsItSoundedWithItsLengthRoundedToTheBeat)
{
    // Am arpeggiated: its bass, then its notes one by one, twice.
    std::vector<std::pair<double, int>> arpeggio { { 6.2, 45 } };
    for (int i = 0; i < 6; ++i)
        arpeggio.push_back ({ 6.2 + 0.5 * i, std::array<int, 3> { 57, 60, 64 }[(size_t) i % 3] });

    const auto clip = clipOf ({
        { 0.0, block (0.0, { 36, 48, 52, 55 }), 3.8 },      // let go a little early: still a bar
        { 4.0, block (4.0, { 35, 50, 55, 59 }), 1.9 },      // 1.9 beats: 2
        { 5.9, block (5.9, { 38, 50, 54, 57 }), 0.3 },      // shorter than half a beat: 1
        { 6.2, arpeggio, 0.5 },                              // to the next chord: 4
        { 10.2, block (10.2, { 45, 52, 57, 60 }), 4.0 },    // Am again, voiced anew: the Am before lasts 8
        { 14.2, block (14.2, { 41, 53, 57, 60, 65 }), 1.9 }, // the last: to the end of its notes, 2
    });

    const auto progression = nuvel::progressionFromClip (clip);
    EXPECT_EQ (progression.tonic, 60);
    EXPECT_EQ (chordsOf (progression), (std::vector<Read> {
        { "C", { 36, 48, 52, 55 }, 4 },
        { "G/B", { 35, 50, 55, 59 }, 2 },
        { "D", { 38, 50, 54, 57 }, 1 },
        { "Am", { 45, 57, 60, 64 }, 8 },
        { "F", { 41, 53, 57, 60, 65 }, 2 },
    }));
}

TEST (ProgressionFromTake, TheTonicIsTheFirstChordsRootNearestMiddleC)
{
    struct Case
    {
        std::initializer_list<int> firstChord;
        int tonic;
    };

    const Case cases[] {
        { { 45, 57, 60, 64 }, 57 },     // Am: A3
        { { 43, 59, 62, 65 }, 55 },     // G7: G3
        { { 53, 57, 60, 64 }, 65 },     // Fmaj7: F4
        { { 42, 54, 58, 61 }, 54 },     // F#: F#3
        { { 52, 55, 60, 64 }, 60 },     // C/E: C4, its root, not its bass
        { { 50, 52 }, 62 },             // D-E, no chord name: its lowest note, D4
    };

    for (const auto& c : cases)
    {
        const auto progression = nuvel::progressionFromClip (clipOf ({ { 0.0, block (0.0, c.firstChord), 4.0 } }));
        EXPECT_EQ (progression.tonic, c.tonic) << nuvel::chordName (progression.chords[0].chord);
    }
}

TEST (ProgressionFromTake, KeepsTheFirst32ChordsAndSplitsAChordLongerThan16Beats)
{
    std::vector<Struck> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back ({ (double) i, block ((double) i, i % 2 == 0 ? std::initializer_list<int> { 48, 52, 55 } : std::initializer_list<int> { 53, 57, 60 }), 1.0 });

    const auto cut = nuvel::progressionFromClip (clipOf (forty));
    ASSERT_EQ (cut.count, 32);
    EXPECT_EQ (nuvel::chordName (cut.chords[31].chord), "F");

    // The F after the C left out is not at once after the last F: it does not lengthen it.
    EXPECT_TRUE (std::all_of (cut.chords.begin(), cut.chords.end(), [] (const nuvel::ProgressionChord& chord) { return chord.beats == 1; }));

    // Held five bars: a chord can last four, so the rest is the same chord again.
    const auto held = nuvel::progressionFromClip (clipOf ({ { 0.0, block (0.0, { 48, 52, 55 }), 20.0 }, { 20.0, block (20.0, { 53, 57, 60 }), 4.0 } }));
    EXPECT_EQ (chordsOf (held), (std::vector<Read> { { "C", { 48, 52, 55 }, 16 }, { "C", { 48, 52, 55 }, 4 }, { "F", { 53, 57, 60 }, 4 } }));
}

TEST (ProgressionFromTake, AClipThatNamesNoChordGivesNone)
{
    EXPECT_TRUE (nuvel::progressionFromClip ({}).isEmpty());

    // Notes with no marker (no chord began), and a marker with no notes after it.
    EXPECT_TRUE (nuvel::progressionFromClip (clipOf ({ { 0.0, block (0.0, { 48, 52, 55 }), 4.0, false } })).isEmpty());
    auto silent = clipOf ({ { 0.0, block (0.0, { 48, 52, 55 }), 4.0, false } });
    silent.markers.push_back ({ 8 * Clip::ticksPerQuarterNote, "C" });
    EXPECT_TRUE (nuvel::progressionFromClip (silent).isEmpty());
}

TEST (ProgressionBuilder, ACrowdedChordKeepsItsOuterVoicesAndEveryPitchClassItCan)
{
    struct Case
    {
        std::vector<int> notes;
        std::vector<int> kept;
    };

    const Case cases[] {
        // C7 over three octaves: the bass, the top, the third and the seventh, then from the bottom.
        { { 36, 48, 52, 55, 60, 64, 67, 70, 72, 76, 79 }, { 36, 48, 52, 55, 60, 64, 70, 79 } },
        // In any order, with repeats and notes off the keyboard.
        { { 67, 60, 64, 60, -3, 130, 48 }, { 48, 60, 64, 67 } },
        // Nine pitch classes: eight of them, the lowest first after the outer two.
        { { 60, 61, 62, 63, 64, 65, 66, 67, 68 }, { 60, 61, 62, 63, 64, 65, 66, 68 } },
    };

    for (const auto& c : cases)
    {
        const auto chord = nuvel::chordOfNotes (c.notes);
        EXPECT_EQ (std::vector<int> (chord.notes.begin(), chord.notes.begin() + chord.count), c.kept);
    }
}
