#include "PlayedNotes.h"
#include "performer/PatternBuilder.h"
#include "TestParameters.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

// Patterns through both plug-ins: every note-on and note-off of every field of a step (rests,
// ties, chord tones past the chord's size, octaves, velocities, gates, up and down strums,
// ratchets), every rate, swing, learned chords, the bass, hold, the pedal and the fallback to a
// key still down, what Nuvel's synth is given and what Nuvel Chords sends, at the sample worked
// out by hand, in blocks whose ends fall inside the steps.
//
// At 48 kHz and the tempo's 120 beats per minute a quarter note is 24000 samples. The chord is
// C E G (60 64 67) without its ninth; a step of L samples with gate g sounds for trunc (g x L).

namespace
{
using nuvel::Pattern;
using nuvel::PatternStep;
using patternBuilder::hit;
using patternBuilder::patternOf;
using patternBuilder::rest;
using patternBuilder::tie;
using playedNotes::joined;
using playedNotes::keyOff;
using playedNotes::keyOn;
using playedNotes::NoteEvent;
using playedNotes::off;
using playedNotes::on;
using playedNotes::pedal;
using Events = std::vector<NoteEvent>;
using Rate = Pattern::Rate;
using Strum = PatternStep::Strum;

/** The same start or stop of several notes. */
Events all (int64_t sample, std::initializer_list<int> notes, bool start)
{
    Events events;
    for (const auto note : notes)
        events.push_back (start ? on (sample, note) : off (sample, note));
    return events;
}

const std::initializer_list<int> cMajor { 60, 64, 67 };

struct Scenario
{
    const char* name;
    Pattern pattern;
    std::vector<std::pair<const char*, float>> settings;
    playedNotes::Input input;
    int64_t length;
    Events expected;
    bool learned = false; // middle C holds Cm7 as 48 55 63 70
};

const Scenario scenarios[] {
    // Every rate: the whole chord on each step for half of it. Steps of 24000 x the rate's beats.
    { "1/4: steps of 24000", patternOf (Rate::quarter, { hit() }), {}, { { 0, keyOn (60) } }, 48000,
      joined ({ all (0, cMajor, true), all (12000, cMajor, false), all (24000, cMajor, true), all (36000, cMajor, false) }) },
    { "1/8: steps of 12000", patternOf (Rate::eighth, { hit() }), {}, { { 0, keyOn (60) } }, 24000,
      joined ({ all (0, cMajor, true), all (6000, cMajor, false), all (12000, cMajor, true), all (18000, cMajor, false) }) },
    { "1/8 triplet: steps of 8000", patternOf (Rate::eighthTriplet, { hit() }), {}, { { 0, keyOn (60) } }, 16000,
      joined ({ all (0, cMajor, true), all (4000, cMajor, false), all (8000, cMajor, true), all (12000, cMajor, false) }) },
    { "1/16: steps of 6000", patternOf (Rate::sixteenth, { hit() }), {}, { { 0, keyOn (60) } }, 12000,
      joined ({ all (0, cMajor, true), all (3000, cMajor, false), all (6000, cMajor, true), all (9000, cMajor, false) }) },
    { "1/16 triplet: steps of 4000", patternOf (Rate::sixteenthTriplet, { hit() }), {}, { { 0, keyOn (60) } }, 8000,
      joined ({ all (0, cMajor, true), all (2000, cMajor, false), all (4000, cMajor, true), all (6000, cMajor, false) }) },
    { "1/32: steps of 3000", patternOf (Rate::thirtySecond, { hit() }), {}, { { 0, keyOn (60) } }, 6000,
      joined ({ all (0, cMajor, true), all (1500, cMajor, false), all (3000, cMajor, true), all (4500, cMajor, false) }) },
    { "dotted 1/8: steps of 18000", patternOf (Rate::dottedEighth, { hit() }), {}, { { 0, keyOn (60) } }, 36000,
      joined ({ all (0, cMajor, true), all (9000, cMajor, false), all (18000, cMajor, true), all (27000, cMajor, false) }) },
    { "dotted 1/16: steps of 9000", patternOf (Rate::dottedSixteenth, { hit() }), {}, { { 0, keyOn (60) } }, 18000,
      joined ({ all (0, cMajor, true), all (4500, cMajor, false), all (9000, cMajor, true), all (13500, cMajor, false) }) },

    // Swing: a pair of sixteenths is 12000; at 66 % its first lasts 7920, its second 4080, each
    // sounding half of its own length (3960, 2040).
    { "swing 66 %", patternOf (Rate::sixteenth, { hit().tones ({ 1 }), hit().tones ({ 2 }) }, 66), {}, { { 0, keyOn (60) } }, 24000,
      { on (0, 60), off (3960, 60), on (7920, 64), off (9960, 64), on (12000, 60), off (15960, 60), on (19920, 64), off (21960, 64) } },
    // Eighths at 75 %: 18000 then 6000, paired by the chord's steps, so a pattern of three steps
    // swings across its own end.
    { "swing 75 % over three steps",
      patternOf (Rate::eighth, { hit().tones ({ 1 }), hit().tones ({ 2 }), hit().tones ({ 3 }) }, 75), {}, { { 0, keyOn (60) } }, 48001,
      { on (0, 60), off (9000, 60), on (18000, 64), off (21000, 64), on (24000, 67), off (33000, 67), on (42000, 60), off (45000, 60),
        on (48000, 64) } },

    // Eighths from sample 100: the chord, a tie that ends it at a quarter of its step
    // (12100 + 3000), a rest, the lowest tone for the whole step, and round again.
    { "rest and tie", patternOf (Rate::eighth, { hit(), tie (0.25f), rest(), hit().tones ({ 1 }).gate (1.0f) }), {}, { { 100, keyOn (60) } },
      64000,
      joined ({ all (100, cMajor, true), all (15100, cMajor, false), { on (36100, 60), off (48100, 60) }, all (48100, cMajor, true),
                all (63100, cMajor, false) }) },
    // Sixteenths: a tie at a chord's start has nothing to tie; the second tone ties on through
    // two ties and the first step's tie of the next round, which ends it at half its step
    // (24000 + 3000).
    { "ties in a row and round the pattern's end", patternOf (Rate::sixteenth, { tie(), hit().tones ({ 2 }), tie(), tie() }), {},
      { { 0, keyOn (60) } }, 54000, { on (6000, 64), off (27000, 64), on (30000, 64), off (51000, 64) } },

    // Ratchets: the repeats start at i x L / repeats (rounded down), each sounding its gate of its
    // own share.
    { "three repeats of a quarter note", patternOf (Rate::quarter, { hit().tones ({ 1 }).ratchet (3) }), {}, { { 0, keyOn (60) } }, 24001,
      { on (0, 60), off (4000, 60), on (8000, 60), off (12000, 60), on (16000, 60), off (20000, 60), on (24000, 60) } },
    // 8000 / 3: repeats at 0, 2666, 5333 of 2666, 2667 and 2667 samples, each sounding 1333.
    { "three repeats of a triplet, rounded down", patternOf (Rate::eighthTriplet, { hit().tones ({ 1 }).ratchet (3) }), {},
      { { 0, keyOn (60) } }, 8001, { on (0, 60), off (1333, 60), on (2666, 60), off (3999, 60), on (5333, 60), off (6666, 60), on (8000, 60) } },
    { "four repeats at a full gate end as the next begins", patternOf (Rate::sixteenth, { hit().tones ({ 1 }).ratchet (4).gate (1.0f) }), {},
      { { 0, keyOn (60) } }, 6001,
      { on (0, 60), off (1500, 60), on (1500, 60), off (3000, 60), on (3000, 60), off (4500, 60), on (4500, 60), off (6000, 60), on (6000, 60) } },
    { "the last repeat sounds on into a tie", patternOf (Rate::eighth, { hit().tones ({ 1 }).ratchet (2), tie() }), {}, { { 0, keyOn (60) } },
      24001, { on (0, 60), off (3000, 60), on (6000, 60), off (18000, 60), on (24000, 60) } },

    // Strums of 28 ms (1344 samples) a note; every note ends at the gate.
    { "strummed up", patternOf (Rate::quarter, { hit().strum (Strum::up) }), {}, { { 0, keyOn (60) } }, 24001,
      joined ({ { on (0, 60), on (1344, 64), on (2688, 67) }, all (12000, cMajor, false), { on (24000, 60) } }) },
    { "strummed down", patternOf (Rate::quarter, { hit().strum (Strum::down) }), {}, { { 0, keyOn (60) } }, 24001,
      joined ({ { on (0, 67), on (1344, 64), on (2688, 60) }, all (12000, cMajor, false), { on (24000, 67) } }) },
    { "strummed up on each of two repeats", patternOf (Rate::eighth, { hit().strum (Strum::up).ratchet (2) }), {}, { { 0, keyOn (60) } }, 12001,
      joined ({ { on (0, 60), on (1344, 64), on (2688, 67) }, all (3000, cMajor, false), { on (6000, 60), on (7344, 64), on (8688, 67) },
                all (9000, cMajor, false), { on (12000, 60) } }) },
    // 100 ms is 4800 samples, past the gate of 3000: only the first note sounds.
    { "a strum longer than the gate plays what fits", patternOf (Rate::sixteenth, { hit().strum (Strum::down) }), { { "strum", 100.0f } },
      { { 0, keyOn (60) } }, 6001, { on (0, 67), off (3000, 67), on (6000, 67) } },

    // Chord tones from 1, the lowest; 4 and 6 of three go on an octave up (60, 72, 79).
    { "tones past the chord's size", patternOf (Rate::quarter, { hit().tones ({ 1, 4, 6 }) }), {}, { { 0, keyOn (60) } }, 24000,
      joined ({ all (0, { 60, 72, 79 }, true), all (12000, { 60, 72, 79 }, false) }) },
    { "an octave up", patternOf (Rate::quarter, { hit().tones ({ 1, 4, 6 }).octave (1) }), {}, { { 0, keyOn (60) } }, 24000,
      joined ({ all (0, { 72, 84, 91 }, true), all (12000, { 72, 84, 91 }, false) }) },
    { "two octaves down", patternOf (Rate::quarter, { hit().octave (-2) }), {}, { { 0, keyOn (60) } }, 24000,
      joined ({ all (0, { 36, 40, 43 }, true), all (12000, { 36, 40, 43 }, false) }) },
    // Tone 13 two octaves up is 60 + 48 + 24 = 132: dropped; tone 1 is 84. A tone named twice sounds once.
    { "a note past the keyboard is dropped, a tone twice sounds once", patternOf (Rate::quarter, { hit().tones ({ 13, 1, 1 }).octave (2) }),
      {}, { { 0, keyOn (60) } }, 24000, { on (0, 84), off (12000, 84) } },

    // Percentages of the velocity played, kept within 1..127: 100 gives 110, 50, 127 and 1.
    { "velocities", patternOf (Rate::sixteenth, { hit().tones ({ 1 }).velocity (110), hit().tones ({ 1 }).velocity (50),
                                                   hit().tones ({ 1 }).velocity (200), hit().tones ({ 1 }).velocity (1) }),
      {}, { { 0, keyOn (60) } }, 24000,
      { on (0, 60, 110), off (3000, 60), on (6000, 60, 50), off (9000, 60), on (12000, 60, 127), off (15000, 60), on (18000, 60, 1),
        off (21000, 60) } },
    // 90 x 33 % = 29.7, rounded to 30.
    { "a velocity rounded", patternOf (Rate::quarter, { hit().tones ({ 1 }).velocity (33) }), {}, { { 0, keyOn (60, 90) } }, 24000,
      { on (0, 60, 30), off (12000, 60) } },
    // 0.05 of 6000.
    { "the shortest gate", patternOf (Rate::sixteenth, { hit().tones ({ 1 }).gate (0.05f) }), {}, { { 0, keyOn (60) } }, 12000,
      { on (0, 60), off (300, 60), on (6000, 60), off (6300, 60) } },

    { "whatever the mode, an arpeggio down here", patternOf (Rate::sixteenth, { hit().tones ({ 1 }) }), { { "mode", 3.0f } },
      { { 0, keyOn (60) } }, 6001, { on (0, 60), off (3000, 60), on (6000, 60) } },

    // Cm7 as learned (48 55 63 70): tones 1, 4 and 5 are 48, 70 and 48 an octave up.
    { "a learned chord", patternOf (Rate::eighth, { hit().tones ({ 1, 4, 5 }) }), { { "customChords", 1.0f } }, { { 0, keyOn (60) } }, 12001,
      joined ({ all (0, { 48, 60, 70 }, true), all (6000, { 48, 60, 70 }, false), all (12000, { 48, 60, 70 }, true) }), true },

    // The bass, two octaves below the root, once for the chord until its key is let go; the
    // pattern ends with it.
    { "the bass plays once", patternOf (Rate::sixteenth, { hit().tones ({ 1 }) }), { { "bass", 1.0f } }, { { 0, keyOn (60) }, { 10000, keyOff (60) } },
      20000, { on (0, 36), on (0, 60), off (3000, 60), on (6000, 60), off (9000, 60), off (10000, 36) } },
    { "held by hold", patternOf (Rate::sixteenth, { hit().tones ({ 1 }) }), { { "hold", 1.0f } }, { { 0, keyOn (60) }, { 1000, keyOff (60) } },
      12001, { on (0, 60), off (3000, 60), on (6000, 60), off (9000, 60), on (12000, 60) } },
    { "held by the pedal until it is lifted", patternOf (Rate::sixteenth, { hit().tones ({ 1 }) }), {},
      { { 0, pedal (true) }, { 100, keyOn (60) }, { 200, keyOff (60) }, { 7000, pedal (false) } }, 20000,
      { on (100, 60), off (3100, 60), on (6100, 60), off (7000, 60) } },
    // D (62 66 69) from 0, C from 5000; C let go at 14000: D again, from the pattern's first step.
    { "back to the key still down", patternOf (Rate::sixteenth, { hit().tones ({ 1 }), hit().tones ({ 3 }) }), {},
      { { 0, keyOn (62) }, { 5000, keyOn (60) }, { 14000, keyOff (60) } }, 20001,
      { on (0, 62), off (3000, 62), on (5000, 60), off (8000, 60), on (11000, 67), off (14000, 67), on (14000, 62), off (17000, 62), on (20000, 69) } },
};

nuvel::ChordSet learnedSet()
{
    nuvel::ChordSet set;
    set.keys[60] = { { 48, 55, 63, 70 }, 4 };
    return set;
}

template <typename Processor>
Events play (const Scenario& scenario, int blockSize)
{
    Processor processor { juce::File() };
    setParameter (processor, "ninth", 0.0f);
    setParameter (processor, "bass", 0.0f);
    setParameter (processor, "sync", 0.0f);
    setParameter (processor, "pattern", 1.0f);
    for (const auto& [id, value] : scenario.settings)
        setParameter (processor, id, value);
    processor.setPattern (scenario.pattern, "Test");
    if (scenario.learned)
        processor.setChordSet (learnedSet(), "Test");

    return playedNotes::play (processor, scenario.input, scenario.length, blockSize);
}
} // namespace

TEST (Patterns, EveryStepPlaysToTheSampleThroughBothPlugIns)
{
    for (const auto& scenario : scenarios)
    {
        auto expected = scenario.expected;
        std::sort (expected.begin(), expected.end());

        for (const auto blockSize : { 256, 61 })
        {
            EXPECT_EQ (play<NuvelProcessor> (scenario, blockSize), expected) << "Nuvel, blocks of " << blockSize << ": " << scenario.name;
            EXPECT_EQ (play<NuvelChordsProcessor> (scenario, blockSize), expected) << "Nuvel Chords, blocks of " << blockSize << ": " << scenario.name;
        }
    }
}
