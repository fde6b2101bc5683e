#include "PlayedNotes.h"
#include "performer/PatternBuilder.h"
#include "TestParameters.h"
#include "ProgressionTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>

// Progressions played from one key through both plug-ins: every chord change at the sample the
// rules give, at the instrument's tempo and on the host's song (the lock on and off, a new tempo,
// relocations, a stop), round its loop, let go in the middle of a chord, held by hold and the pedal,
// a second key and the fallback to the first, moved to the key played, by the octave setting and
// with the bass (each chord's own lowest note), as block chords, an arpeggio and patterns; what
// Nuvel's synth is given and what Nuvel Chords sends alike, in blocks whose ends fall inside the
// chords.
//
// At 48 kHz and 120 beats per minute a beat (a quarter note) is 24000 samples. The progression,
// over the tonic C4 (60), is C (48 64 67) for 2 beats, F (53 60 69) for 1 and G (55 62 71) for 1:
// a pass of 4 beats, 96000 samples. Without the ninth and the bass, unless a case says otherwise.

namespace
{
using nuvel::Pattern;
using patternBuilder::hit;
using patternBuilder::patternOf;
using playedNotes::joined;
using playedNotes::keyOff;
using playedNotes::keyOn;
using playedNotes::NoteEvent;
using playedNotes::pedal;
using progressionTests::progressionOf;
using Events = std::vector<NoteEvent>;
using Notes = std::vector<int>;
using Stretch = performerTests::HostSong::Stretch;

const Notes c { 48, 64, 67 }, f { 53, 60, 69 }, g { 55, 62, 71 };

const auto cfg = progressionOf ({ { c, 2 }, { f, 1 }, { g, 1 } });

Events sounds (int64_t sample, const Notes& notes, bool start)
{
    Events events;
    for (const auto note : notes)
        events.push_back ({ sample, note, start, start ? 100 : 0 });
    return events;
}

Events on (int64_t sample, const Notes& notes) { return sounds (sample, notes, true); }
Events off (int64_t sample, const Notes& notes) { return sounds (sample, notes, false); }
/** A chord change: one chord's notes stop as the next one's start. */
Events change (int64_t sample, const Notes& from, const Notes& to)
{
    auto events = off (sample, from);
    const auto started = on (sample, to);
    events.insert (events.end(), started.begin(), started.end());
    return events;
}

/** A single note played, started (with velocity 100) or stopped. */
Events note (int64_t sample, int key, bool start) { return sounds (sample, { key }, start); }

// A song rolling at 120 beats per minute from quarter note 0 at sample 0.
const std::vector<Stretch> fromTheStart { { 0, 0.0, 120.0 } };

// Three eighths, each a chord tone for half its step (6000 of 12000 samples): from the chord,
// and on the host's bars.
const auto threeTones = patternOf (Pattern::Rate::eighth, { hit().tones ({ 1 }), hit().tones ({ 2 }), hit().tones ({ 3 }) });
const auto threeTonesOnTheBars = patternOf (Pattern::Rate::eighth, { hit().tones ({ 1 }), hit().tones ({ 2 }), hit().tones ({ 3 }) }, 50,
                                            Pattern::Start::bar);

struct Scenario
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
    std::vector<Stretch> song; // none: no play head
    playedNotes::Input input;
    int64_t length;
    Events expected;
    nuvel::Progression progression = cfg;
    std::optional<Pattern> pattern = {};
    bool inEveryKey = false; // played again in every key of the octave above
};

const Scenario scenarios[] {
    // From the note-on at 1000: 2 beats to 49000, 1 to 73000, 1 to 97000, then round again.
    { "at the instrument's tempo, round the loop, let go in the middle of a chord", {}, {},
      { { 1000, keyOn (60) }, { 150000, keyOff (60) } }, 170000,
      joined ({ on (1000, c), change (49000, c, f), change (73000, f, g), change (97000, g, c), change (145000, c, f), off (150000, f) }) },

    // Key 127 is 67 above the tonic: C's 115 131 134 passes the keyboard and folds down to
    // 103 119 122; F's 120 127 136 to 108 115 124.
    { "a key high on the keyboard folds each chord down an octave, as a whole", {}, {}, { { 0, keyOn (127) } }, 48001,
      joined ({ on (0, { 103, 119, 122 }), change (48000, { 103, 119, 122 }, { 108, 115, 124 }) }) },

    // Every note up an octave. Each chord holds its own bass, its lowest note: the bass setting
    // doubles it in no octave.
    { "the octave setting, and the bass at any bass octave", { { "octave", 1.0f }, { "bass", 1.0f }, { "bassOctave", -1.0f } }, {},
      { { 0, keyOn (60) } }, 72001,
      joined ({ on (0, { 60, 76, 79 }), change (48000, { 60, 76, 79 }, { 65, 72, 81 }), change (72000, { 65, 72, 81 }, { 67, 74, 83 }) }) },
    // With the bass, the lowest note sounds once through its chord; the arpeggio's eighths (8640
    // of 12000 samples) step through the notes above it.
    { "with the bass, an arpeggio steps through the notes above it", { { "bass", 1.0f }, { "mode", 2.0f }, { "rate", 1.0f } }, {},
      { { 0, keyOn (60) } }, 96001,
      joined ({ note (0, 48, true), note (48000, 48, false), note (0, 64, true), note (8640, 64, false), note (12000, 67, true),
                note (20640, 67, false), note (24000, 64, true), note (32640, 64, false), note (36000, 67, true), note (44640, 67, false),
                note (48000, 53, true), note (72000, 53, false), note (48000, 60, true), note (56640, 60, false), note (60000, 69, true),
                note (68640, 69, false), note (72000, 55, true), note (96000, 55, false), note (72000, 62, true), note (80640, 62, false),
                note (84000, 71, true), note (92640, 71, false), note (96000, 48, true), note (96000, 64, true) }) },

    // Struck at quarter note 0.25: the pass counts from the bar line at 0, so C ends on 2
    // (48000), F on 3 (72000), G on 4 (96000); the next pass's C on 6 (144000), and so on.
    { "on the host's song, struck late: the first chord is shorter", {}, fromTheStart, { { 6000, keyOn (60) } }, 192001,
      joined ({ on (6000, c), change (48000, c, f), change (72000, f, g), change (96000, g, c), change (144000, c, f), change (168000, f, g),
                change (192000, g, c) }),
      cfg, {}, true },
    // Struck at 3.75, a quarter note before the bar line: from the bar line at 0 its change would
    // fall at 2, already gone; counted from the bar line at 4, C ends on 6 (144000).
    { "on the host's song, struck early: the pass counts from the next bar line", {}, fromTheStart, { { 90000, keyOn (60) } }, 192001,
      joined ({ on (90000, c), change (144000, c, f), change (168000, f, g), change (192000, g, c) }) },
    // Struck at 1.0, exactly half of C's two beats left: still from the bar line before.
    { "on the host's song, struck with half the first chord left", {}, fromTheStart, { { 24000, keyOn (60) } }, 72001,
      joined ({ on (24000, c), change (48000, c, f), change (72000, f, g) }) },

    // The lock off: from the note-on at 6000, at the host's 96 beats per minute a beat is 30000
    // samples: changes at 66000, 96000 and 126000. With sync off, at the instrument's 120: 54000,
    // 78000 and 102000.
    { "the lock off: from the note-on, at the host's tempo", { { "gridLock", 0.0f }, { "sync", 1.0f } }, { { 0, 0.0, 96.0 } },
      { { 6000, keyOn (60) } }, 126001, joined ({ on (6000, c), change (66000, c, f), change (96000, f, g), change (126000, g, c) }) },
    { "the lock and sync off: from the note-on, at the instrument's tempo", { { "gridLock", 0.0f } }, { { 0, 0.0, 96.0 } },
      { { 6000, keyOn (60) } }, 102001, joined ({ on (6000, c), change (54000, c, f), change (78000, f, g), change (102000, g, c) }) },

    // At sample 36000, quarter note 1.5, the host slows to 60: quarter note 2 falls half a beat of
    // 48000 samples later, at 60000; 3 at 108000, 4 at 156000.
    { "a new tempo moves the changes still to come", {}, { { 0, 0.0, 120.0 }, { 36000, 1.5, 60.0 } }, { { 0, keyOn (60) } }, 156001,
      joined ({ on (0, c), change (60000, c, f), change (108000, f, g), change (156000, g, c) }) },

    // The second pass began on quarter note 4. At sample 124928 (quarter note 5.2) the host
    // jumps back to 3.5, where the progression has G (from 3 to 4 of its pass): G at once, C on 4
    // (12000 samples on, 136928), F on 6 (184928).
    { "relocated: the chord the progression has at the new place, at once", {}, { { 0, 0.0, 120.0 }, { 124928, 3.5, 120.0 } },
      { { 0, keyOn (60) } }, 184929,
      joined ({ on (0, c), change (48000, c, f), change (72000, f, g), change (96000, g, c), change (124928, c, g), change (136928, g, c),
                change (184928, c, f) }) },
    // Jumped to 8.5, half a beat into a pass's C: C goes on, and ends on 10 (36000 samples on).
    { "relocated into the chord playing: it goes on", {}, { { 0, 0.0, 120.0 }, { 124928, 8.5, 120.0 } }, { { 0, keyOn (60) } }, 160929,
      joined ({ on (0, c), change (48000, c, f), change (72000, f, g), change (96000, g, c), change (160928, c, f) }) },

    { "hold: let go at once, it goes on round its loop", { { "hold", 1.0f } }, {}, { { 0, keyOn (60) }, { 1000, keyOff (60) } }, 97001,
      joined ({ on (0, c), change (48000, c, f), change (72000, f, g), change (96000, g, c) }) },
    { "held by hold, a stop of the host's transport ends it", { { "hold", 1.0f } }, { { 0, 0.0, 120.0 }, { 62464, 2.6, 120.0, false } },
      { { 0, keyOn (60) }, { 1000, keyOff (60) } }, 100000, joined ({ on (0, c), change (48000, c, f), off (62464, f) }) },
    { "held by the pedal until it is lifted", {}, {}, { { 0, pedal (true) }, { 100, keyOn (60) }, { 200, keyOff (60) }, { 60000, pedal (false) } },
      100000, joined ({ on (100, c), change (48100, c, f), off (60000, f) }) },

    // D at 30000 plays the progression a tone up from its first chord: 50 66 69, then F's
    // 55 62 71 two beats on (78000). D let go at 90000: C, still down, from its first chord.
    { "a second key restarts it in its key, the fallback in the key still down", {}, {},
      { { 0, keyOn (60) }, { 30000, keyOn (62) }, { 90000, keyOff (62) } }, 138001,
      joined ({ on (0, c), change (30000, c, { 50, 66, 69 }), change (78000, { 50, 66, 69 }, { 55, 62, 71 }), change (90000, { 55, 62, 71 }, c),
                change (138000, c, f) }) },

    // Eighths of 12000 samples, each sounding 72 %: 8640.
    { "an arpeggio starts again from the lowest note at each change", { { "mode", 2.0f }, { "rate", 1.0f } }, {}, { { 0, keyOn (60) } }, 96001,
      joined ({ note (0, 48, true), note (8640, 48, false), note (12000, 64, true), note (20640, 64, false), note (24000, 67, true),
                note (32640, 67, false), note (36000, 48, true), note (44640, 48, false), note (48000, 53, true), note (56640, 53, false),
                note (60000, 60, true), note (68640, 60, false), note (72000, 55, true), note (80640, 55, false), note (84000, 62, true),
                note (92640, 62, false), note (96000, 48, true) }),
      cfg, {}, true },

    { "a pattern starting with each chord: its first step again at each change", {}, {}, { { 0, keyOn (60) } }, 96001,
      joined ({ note (0, 48, true), note (6000, 48, false), note (12000, 64, true), note (18000, 64, false), note (24000, 67, true),
                note (30000, 67, false), note (36000, 48, true), note (42000, 48, false), note (48000, 53, true), note (54000, 53, false),
                note (60000, 60, true), note (66000, 60, false), note (72000, 55, true), note (78000, 55, false), note (84000, 62, true),
                note (90000, 62, false), note (96000, 48, true) }),
      cfg, threeTones },
    // Eighth j of the song plays step j mod 3: F begins on eighth 4 with its second tone (60),
    // G on 6 with its first (55), the next pass's C on 8 with its third (67).
    { "a pattern on the host's bars keeps the song's step across the changes", {}, fromTheStart, { { 0, keyOn (60) } }, 96001,
      joined ({ note (0, 48, true), note (6000, 48, false), note (12000, 64, true), note (18000, 64, false), note (24000, 67, true),
                note (30000, 67, false), note (36000, 48, true), note (42000, 48, false), note (48000, 60, true), note (54000, 60, false),
                note (60000, 69, true), note (66000, 69, false), note (72000, 55, true), note (78000, 55, false), note (84000, 62, true),
                note (90000, 62, false), note (96000, 67, true) }),
      cfg, threeTonesOnTheBars, true },
    // At 123 beats per minute an eighth is 11707.317 samples and the song's eighths fall on the
    // samples nearest them: 0, 11707, 23415, 35122, 46829 (quarter note 2, the change to F),
    // 58537 and 70244 (3, the change to G). Each step sounds half of its samples, rounded down.
    // F, which begins a hair after the sample its change falls on, still begins with the step of
    // eighth 4.
    { "a pattern on the host's bars, its changes between samples", {}, { { 0, 0.0, 123.0 } }, { { 0, keyOn (60) } }, 70245,
      joined ({ note (0, 48, true), note (5853, 48, false), note (11707, 64, true), note (17561, 64, false), note (23415, 67, true),
                note (29268, 67, false), note (35122, 48, true), note (40975, 48, false), note (46829, 60, true), note (52683, 60, false),
                note (58537, 69, true), note (64390, 69, false), note (70244, 55, true) }),
      cfg, threeTonesOnTheBars },

    { "an empty progression: the key plays its own chord", {}, {}, { { 0, keyOn (60) }, { 10000, keyOff (60) } }, 20000,
      joined ({ on (0, { 60, 64, 67 }), off (10000, { 60, 64, 67 }) }), nuvel::Progression {} },
};

template <typename Processor>
Events play (const Scenario& scenario, int blockSize)
{
    Processor processor { juce::File() };
    for (const auto& [id, value] : { std::pair { "ninth", 0.0f }, { "bass", 0.0f }, { "sync", 0.0f }, { "progression", 1.0f } })
        setParameter (processor, id, value);
    for (const auto& [id, value] : scenario.settings)
        setParameter (processor, id, value);
    processor.setProgression (scenario.progression, "Test");
    if (scenario.pattern)
    {
        processor.setPattern (*scenario.pattern, "Test");
        setParameter (processor, "pattern", 1.0f);
    }

    std::optional<SongPlayHead> head;
    if (! scenario.song.empty())
        head.emplace (performerTests::HostSong { scenario.song, 48000.0 });
    return playedNotes::play (processor, scenario.input, scenario.length, blockSize, head ? &*head : nullptr);
}
} // namespace

TEST (Progressions, EveryChordChangesAtItsSampleThroughBothPlugIns)
{
    for (const auto& scenario : scenarios)
    {
        for (const auto blockSize : { 256, 61 })
        {
            EXPECT_EQ (play<NuvelProcessor> (scenario, blockSize), scenario.expected) << "Nuvel, blocks of " << blockSize << ": " << scenario.name;
            EXPECT_EQ (play<NuvelChordsProcessor> (scenario, blockSize), scenario.expected)
                << "Nuvel Chords, blocks of " << blockSize << ": " << scenario.name;
        }
    }
}

TEST (Progressions, EveryKeyOfAnOctavePlaysTheProgressionMovedByItsDistanceFromTheTonic)
{
    // Block chords on the host's song, an arpeggio and a pattern on the bars, each as the table
    // has it at the tonic, from every other key of its octave: on the same samples, every note
    // moved by the key's distance from 60.
    for (const auto& atTheTonic : scenarios)
    {
        if (! atTheTonic.inEveryKey)
            continue;

        for (int by = 1; by < 12; ++by)
        {
            auto scenario = atTheTonic;
            for (auto& [sample, message] : scenario.input)
                message.setNoteNumber (message.getNoteNumber() + by);
            for (auto& event : scenario.expected)
                event.note += by;

            EXPECT_EQ (play<NuvelProcessor> (scenario, 256), scenario.expected) << "Nuvel, key " << 60 + by << ": " << scenario.name;
            EXPECT_EQ (play<NuvelChordsProcessor> (scenario, 256), scenario.expected) << "Nuvel Chords, key " << 60 + by << ": " << scenario.name;
        }
    }
}

TEST (Progressions, TheTakeNamesEachChordWhereItBeginsInBothPlugIns)
{
    // On the host's song from 0, the key at quarter note 0.25: the take's clip begins on the bar
    // line at 0, so C is named at 240 ticks, F on beat 2 (1920), G on 3 (2880), C again on 4.
    const std::vector<std::pair<int64_t, std::string>> named { { 240, "C" }, { 1920, "F" }, { 2880, "G" }, { 3840, "C" } };

    const auto markersOfTheTake = [] (auto& processor)
    {
        for (const auto& [id, value] : { std::pair { "ninth", 0.0f }, { "bass", 0.0f }, { "progression", 1.0f } })
            setParameter (processor, id, value);
        processor.setProgression (cfg, "Test");
        SongPlayHead head (performerTests::HostSong { fromTheStart, 48000.0 });
        playedNotes::play (processor, { { 6000, keyOn (60) }, { 100000, keyOff (60) } }, 200000, 256, &head);

        std::vector<std::pair<int64_t, std::string>> markers;
        const auto& takes = processor.collectTakes().takes();
        EXPECT_EQ (takes.size(), 1u);
        for (const auto& marker : processor.clipOfTake (0).markers)
            markers.emplace_back (marker.tick, marker.name);
        return markers;
    };

    NuvelProcessor nuvel { juce::File() };
    EXPECT_EQ (markersOfTheTake (nuvel), named) << "Nuvel";
    NuvelChordsProcessor chords { juce::File() };
    EXPECT_EQ (markersOfTheTake (chords), named) << "Nuvel Chords";
}
