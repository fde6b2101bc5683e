/*
 * Runs a table of scenarios, each a set of parameter values plus timed MIDI input, through
 * NuvelProcessor and NuvelChordsProcessor and compares the notes that start and stop with one list
 * of expected events. A shared template loads the same chord set into either processor, applies
 * the settings and turns what was played into (sample, note, start) tuples. Both processors are
 * held to the same list, so a difference between them shows as a failure of one. Parameters a
 * scenario leaves out keep the processor's own defaults, and some expected notes, such as the
 * bass, depend on them.
 */
#include "PlayedNotes.h"
#include "TestParameters.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

// Learned chords through both plug-ins: what Nuvel's synth is given and what Nuvel Chords sends
// equal the learned notes, to the sample, in every way a chord is played; keys that hold no chord
// play as before.

namespace
{
using playedNotes::keyOff;
using playedNotes::keyOn;
using playedNotes::pedal;

// Most expected samples fall inside a block, so rounding to block starts would fail: 8740 is 34 *
// 256 + 36, the 36th sample into its block.
constexpr int blockSize = 256;

/** A start or stop of a note, at its sample. */
using Event = std::tuple<int64_t, int, bool>; // sample, note, start
using Events = std::vector<Event>;

struct Scenario
{
    const char* name;
    // Applied in order after the common settings in play(), so an entry here wins over them.
    // Values are in the parameter's own units, as in bassOctave -1.
    std::vector<std::pair<const char*, float>> settings;
    // A multimap, so several messages may share a sample; they keep the order in which they are
    // listed.
    std::multimap<int64_t, juce::MidiMessage> input;
    // In samples. Events due later are not expected: the upward arpeggio ends at 48000, just
    // before its next step at 48100.
    int64_t length;
    Events expected; // chord notes and bass, ordered by sample, then stops first, then note
};

// Cm7 as voiced on the key of middle C; D holds nothing.
nuvel::ChordSet learnedSet()
{
    nuvel::ChordSet set;
    // The lowest note is an octave below the key, so the learned chord can't be mistaken for the
    // built one, which is 60, 64, 67.
    set.keys[60] = { { 48, 55, 63, 70 }, 4 };
    return set;
}

// Works on its own copy, leaving the scenario untouched. Only the expected events pass through
// here; the played ones are compared in the order they arrive.
Events sorted (Events events)
{
    std::sort (events.begin(), events.end(), [] (const Event& a, const Event& b)
    {
        // The start flag is compared before the note, and false sorts before true. At sample 300
        // of the D major scenario, 62, 66 and 69 stop before 48 starts; the tuple's natural order
        // would put 48 first.
        return std::make_tuple (std::get<0> (a), std::get<2> (a), std::get<1> (a)) < std::make_tuple (std::get<0> (b), std::get<2> (b), std::get<1> (b));
    });
    return events;
}

template <typename Processor>
Events play (Processor& processor, const Scenario& scenario)
{
    processor.setChordSet (learnedSet(), "Test");
    setParameter (processor, "customChords", 1.0f);
    // Without the ninth, a key that holds no chord builds a plain triad, such as 62, 66, 69 on D.
    setParameter (processor, "ninth", 0.0f);
    for (const auto& [id, value] : scenario.settings)
        setParameter (processor, id, value);

    Events played;
    // Keeps only sample, note and direction, so nothing else about an event is checked.
    for (const auto& event : playedNotes::play (processor, scenario.input, scenario.length, blockSize))
        played.emplace_back (event.sample, event.note, event.on);
    return played;
}

// Arp and pulse steps are eighths at 120 BPM (12000 samples), each sounding for 72 % of one (8640).
const Scenario scenarios[] {
    { "block chord with its bass two octaves below its lowest note", {}, { { 100, keyOn (60) }, { 9000, keyOff (60) } }, 12000,
      { { 100, 24, true }, { 100, 48, true }, { 100, 55, true }, { 100, 63, true }, { 100, 70, true },
        { 9000, 24, false }, { 9000, 48, false }, { 9000, 55, false }, { 9000, 63, false }, { 9000, 70, false } } },
    { "without the bass, an octave up", { { "bass", 0.0f }, { "octave", 1.0f } }, { { 100, keyOn (60) } }, 2000,
      { { 100, 60, true }, { 100, 67, true }, { 100, 75, true }, { 100, 82, true } } },
    { "the bass an octave below", { { "bassOctave", -1.0f } }, { { 0, keyOn (60) } }, 1000,
      { { 0, 36, true }, { 0, 48, true }, { 0, 55, true }, { 0, 63, true }, { 0, 70, true } } },
    { "strummed 28 ms (1344 samples) a note, upwards", { { "mode", 1.0f }, { "bass", 0.0f } }, { { 100, keyOn (60) } }, 6000,
      { { 100, 48, true }, { 1444, 55, true }, { 2788, 63, true }, { 4132, 70, true } } },
    { "arpeggio up", { { "mode", 2.0f }, { "bass", 0.0f } }, { { 100, keyOn (60) } }, 48000,
      { { 100, 48, true }, { 8740, 48, false }, { 12100, 55, true }, { 20740, 55, false },
        { 24100, 63, true }, { 32740, 63, false }, { 36100, 70, true }, { 44740, 70, false } } },
    { "arpeggio down", { { "mode", 3.0f }, { "bass", 0.0f } }, { { 100, keyOn (60) } }, 48000,
      { { 100, 70, true }, { 8740, 70, false }, { 12100, 63, true }, { 20740, 63, false },
        { 24100, 55, true }, { 32740, 55, false }, { 36100, 48, true }, { 44740, 48, false } } },
    { "arpeggio bounce", { { "mode", 4.0f }, { "bass", 0.0f } }, { { 100, keyOn (60) } }, 72000,
      { { 100, 48, true }, { 8740, 48, false }, { 12100, 55, true }, { 20740, 55, false }, { 24100, 63, true }, { 32740, 63, false },
        { 36100, 70, true }, { 44740, 70, false }, { 48100, 63, true }, { 56740, 63, false }, { 60100, 55, true }, { 68740, 55, false } } },
    { "pulse", { { "mode", 5.0f }, { "bass", 0.0f } }, { { 100, keyOn (60) } }, 24000,
      { { 100, 48, true }, { 100, 55, true }, { 100, 63, true }, { 100, 70, true },
        { 8740, 48, false }, { 8740, 55, false }, { 8740, 63, false }, { 8740, 70, false },
        { 12100, 48, true }, { 12100, 55, true }, { 12100, 63, true }, { 12100, 70, true },
        { 20740, 48, false }, { 20740, 55, false }, { 20740, 63, false }, { 20740, 70, false } } },
    { "held by hold after the key is let go", { { "hold", 1.0f }, { "bass", 0.0f } }, { { 100, keyOn (60) }, { 200, keyOff (60) } }, 12000,
      { { 100, 48, true }, { 100, 55, true }, { 100, 63, true }, { 100, 70, true } } },
    { "held by the pedal until it is lifted", { { "bass", 0.0f } },
      { { 50, pedal (true) }, { 100, keyOn (60) }, { 200, keyOff (60) }, { 5000, pedal (false) } }, 6000,
      { { 100, 48, true }, { 100, 55, true }, { 100, 63, true }, { 100, 70, true },
        { 5000, 48, false }, { 5000, 55, false }, { 5000, 63, false }, { 5000, 70, false } } },
    { "back to the key still down, which holds no chord: D major", { { "bass", 0.0f } },
      { { 100, keyOn (62) }, { 300, keyOn (60) }, { 600, keyOff (60) } }, 1000,
      { { 100, 62, true }, { 100, 66, true }, { 100, 69, true },
        { 300, 62, false }, { 300, 66, false }, { 300, 69, false }, { 300, 48, true }, { 300, 55, true }, { 300, 63, true }, { 300, 70, true },
        { 600, 48, false }, { 600, 55, false }, { 600, 63, false }, { 600, 70, false }, { 600, 62, true }, { 600, 66, true }, { 600, 69, true } } },
    { "switched off, the key plays the chord the settings build", { { "customChords", 0.0f }, { "bass", 0.0f } }, { { 100, keyOn (60) } }, 1000,
      { { 100, 60, true }, { 100, 64, true }, { 100, 67, true } } },
    { "unmoved by the harmony settings", { { "bass", 0.0f }, { "keyMode", 2.0f }, { "inversion", 2.0f }, { "spread", 2.0f }, { "voiceLead", 1.0f } },
      { { 100, keyOn (60) } }, 1000,
      { { 100, 48, true }, { 100, 55, true }, { 100, 63, true }, { 100, 70, true } } },
};
} // namespace

TEST (LearnedChords, SoundAndGoOutAsLearnedToTheSampleThroughBothPlugIns)
{
    for (const auto& scenario : scenarios)
    {
        const auto expected = sorted (scenario.expected);

        // A new processor for each scenario, since settings and sounding notes would otherwise
        // carry over; the hold scenario ends with its chord still on.
        NuvelProcessor nuvel { juce::File() };
        EXPECT_EQ (play (nuvel, scenario), expected) << "Nuvel: " << scenario.name;

        NuvelChordsProcessor chords { juce::File() };
        EXPECT_EQ (play (chords, scenario), expected) << "Nuvel Chords: " << scenario.name;
    }
}
