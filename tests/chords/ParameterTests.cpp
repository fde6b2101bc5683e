/*
 * Checks the parameters that a NuvelProcessor publishes to the host against a table written out by
 * hand. Small row helpers turn choices, switches and numbers into the range and default expected
 * of the matching JUCE parameter. The main test walks the table and the published list side by
 * side by index, so an inserted or reordered parameter shows up as a mismatch. The remaining tests
 * set or look up values and check what the processor reads back and what a listening host is told.
 * Each test builds its own processor, so no value carries over.
 */
#include "HostListener.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>

namespace
{
enum class Kind { choice, boolean, integer, real };

struct ParameterRow
{
    // The text is held by pointer, not copied, so it must outlive the row. The literals used in
    // table() last for the whole run, which lets its rows be copied and returned.
    const char* id;
    const char* name;
    Kind kind;
    // In real units, not normalised to 0..1. For a choice these are indices into its list.
    float minimum, maximum, interval, skew, defaultValue;
    juce::StringArray choices;
};

ParameterRow choice (const char* id, const char* name, juce::StringArray choices, int defaultIndex)
{
    // The last index is one less than the number of entries: three engines give the range 0 to 2.
    // An empty list would give a maximum of -1.
    return { id, name, Kind::choice, 0.0f, (float) choices.size() - 1.0f, 1.0f, 1.0f, (float) defaultIndex, choices };
}

ParameterRow toggle (const char* id, const char* name, bool defaultValue)
{
    return { id, name, Kind::boolean, 0.0f, 1.0f, 1.0f, 1.0f, defaultValue ? 1.0f : 0.0f, {} };
}

ParameterRow whole (const char* id, const char* name, int minimum, int maximum, int defaultValue)
{
    return { id, name, Kind::integer, (float) minimum, (float) maximum, 1.0f, 1.0f, (float) defaultValue, {} };
}

ParameterRow real (const char* id, const char* name, float minimum, float maximum, float interval, float skew, float defaultValue)
{
    return { id, name, Kind::real, minimum, maximum, interval, skew, defaultValue, {} };
}

// The whole table the host sees, in publication order.
std::vector<ParameterRow> table()
{
    // Inversion and the octaves move in whole steps but are made by real() with interval 1,
    // because a float parameter is expected there. Using whole() would keep the same range and
    // still fail the kind check.
    std::vector<ParameterRow> rows {
        choice ("engine", "Sound engine", { "Velvet", "Glass", "Reed" }, 0),
        choice ("chord", "Chord type", { "Major", "Minor", "Sus 2", "Sus 4", "Dim", "Aug" }, 0),
        choice ("keyMode", "Harmony", { "Chromatic", "Major key", "Minor key" }, 0),
        choice ("key", "Key", { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" }, 0),
        toggle ("sixth", "Add 6", false),
        toggle ("seventh", "Add minor 7", false),
        toggle ("major7", "Add major 7", false),
        toggle ("ninth", "Add 9", true),
        real ("inversion", "Inversion", -3.0f, 3.0f, 1.0f, 1.0f, 0.0f),
        choice ("spread", "Spacing", { "Close", "Open", "Wide" }, 0),
        real ("octave", "Octave", -2.0f, 2.0f, 1.0f, 1.0f, 0.0f),
        toggle ("voiceLead", "Voice leading", false),
        toggle ("hold", "Hold chord", false),
        toggle ("bass", "Bass", true),
        real ("bassOctave", "Bass octave", -2.0f, 0.0f, 1.0f, 1.0f, -2.0f),
        real ("bassLevel", "Bass level", 0.0f, 1.0f, 0.001f, 1.0f, 0.45f),
        choice ("mode", "Performance", { "Chord", "Strum", "Arp up", "Arp down", "Arp bounce", "Pulse" }, 0),
        choice ("rate", "Rate", { "1/4", "1/8", "1/8 triplet", "1/16" }, 1),
        toggle ("sync", "Sync to host tempo", true),
        real ("tempo", "Tempo", 40.0f, 240.0f, 0.1f, 1.0f, 120.0f),
        real ("strum", "Strum milliseconds", 0.0f, 150.0f, 0.1f, 1.0f, 28.0f),
        real ("gate", "Gate", 0.1f, 1.0f, 0.001f, 1.0f, 0.72f),
        real ("attack", "Attack seconds", 0.002f, 3.0f, 0.001f, 0.35f, 0.035f),
        real ("release", "Release seconds", 0.02f, 6.0f, 0.001f, 0.4f, 1.6f),
        real ("tone", "Tone", 0.0f, 1.0f, 0.001f, 1.0f, 0.48f),
        real ("colour", "Colour", 0.0f, 1.0f, 0.001f, 1.0f, 0.34f),
        real ("chorus", "Chorus", 0.0f, 1.0f, 0.001f, 1.0f, 0.32f),
        real ("delay", "Delay", 0.0f, 1.0f, 0.001f, 1.0f, 0.12f),
        real ("reverb", "Reverb", 0.0f, 1.0f, 0.001f, 1.0f, 0.3f),
        real ("volume", "Output dB", -36.0f, 0.0f, 0.1f, 1.0f, -9.0f),
        toggle ("padEnabled", "Legacy pad harmony control", false),
        whole ("padChannel", "Pad MIDI channel", 1, 16, 10),
    };

    const char* padIds[] = { "pad1", "pad2", "pad3", "pad4", "pad5", "pad6", "pad7", "pad8" };
    const char* padNames[] = { "Pad 1 MIDI note", "Pad 2 MIDI note", "Pad 3 MIDI note", "Pad 4 MIDI note",
                               "Pad 5 MIDI note", "Pad 6 MIDI note", "Pad 7 MIDI note", "Pad 8 MIDI note" };
    // Default notes 36 to 43. These rows follow the 32 above, so they sit at indices 32 to 39.
    for (int n = 0; n < 8; ++n)
        rows.push_back (whole (padIds[n], padNames[n], 0, 127, 36 + n));

    rows.push_back (toggle ("knobEnabled", "Legacy knob control", false));
    rows.push_back (whole ("knobChannel", "Knob MIDI channel", 1, 16, 1));
    rows.push_back (choice ("knobMode", "Knob MIDI encoding", { "Absolute", "Relative offset", "Relative 2s complement", "Relative sign magnitude" }, 0));

    const char* knobIds[] = { "knob1", "knob2", "knob3", "knob4", "knob5", "knob6", "knob7", "knob8" };
    const char* knobNames[] = { "Knob 1 MIDI CC", "Knob 2 MIDI CC", "Knob 3 MIDI CC", "Knob 4 MIDI CC",
                                "Knob 5 MIDI CC", "Knob 6 MIDI CC", "Knob 7 MIDI CC", "Knob 8 MIDI CC" };
    // Default controllers 24 to 31. The table now has 32 + 8 + 3 + 8 = 51 rows.
    for (int n = 0; n < 8; ++n)
        rows.push_back (whole (knobIds[n], knobNames[n], 0, 127, 24 + n));

    // Added after the first 51.
    rows.push_back (choice ("scale", "Scale", { "Major or minor", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian",
                                                "Harmonic minor", "Melodic minor" }, 0));
    rows.push_back (toggle ("extensionsFromKey", "Extensions from key", false));
    rows.push_back (toggle ("customChords", "Custom chords", false));
    rows.push_back (toggle ("gridLock", "Lock to host grid", true));
    rows.push_back (toggle ("pattern", "Pattern", false));
    rows.push_back (toggle ("progression", "Progression", false));

    // The last six rows bring the count to 57. A new parameter anywhere but the end shifts the
    // index of those behind it, and both expected counts have to grow with it.
    return rows;
}

bool hasKind (const juce::AudioProcessorParameter* parameter, Kind kind)
{
    // The four JUCE classes are siblings, so a parameter passes for one kind at most, and a null
    // pointer for none.
    switch (kind)
    {
        case Kind::choice: return dynamic_cast<const juce::AudioParameterChoice*> (parameter) != nullptr;
        case Kind::boolean: return dynamic_cast<const juce::AudioParameterBool*> (parameter) != nullptr;
        case Kind::integer: return dynamic_cast<const juce::AudioParameterInt*> (parameter) != nullptr;
        case Kind::real: return dynamic_cast<const juce::AudioParameterFloat*> (parameter) != nullptr;
    }

    return false;
}
} // namespace

TEST (Parameters, AreThe51RowsOfTheTableInOrderThenThoseAddedSince)
{
    NuvelProcessor processor;
    const auto& published = processor.getParameters();
    const auto rows = table();
    // Stops on a wrong count, because the loop below uses one index for both lists.
    ASSERT_EQ (published.size(), 57);
    ASSERT_EQ (rows.size(), 57u);

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (juce::String ("row ") + juce::String ((int) i) + " " + row.id);

        // The list holds base class pointers, which know nothing of ranges. ASSERT, since the
        // checks below dereference the result.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (published[(int) i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, juce::String (row.id));
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->getName (100), juce::String (row.name));
        EXPECT_TRUE (hasKind (parameter, row.kind));

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum);
        EXPECT_FLOAT_EQ (range.end, row.maximum);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        EXPECT_FLOAT_EQ (range.skew, row.skew);
        EXPECT_FALSE (range.symmetricSkew);

        // The default is stored normalised, so it is converted back first: tempo's is (120 - 40) /
        // 200 = 0.4, which gives 120 again.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (processor.value (row.id), row.defaultValue) << "a fresh instance holds the default";

        if (auto* choices = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        {
            EXPECT_EQ (choices->choices, row.choices);
        }
    }
}

TEST (Parameters, ValueOfAnUnknownIdentifierIsZero)
{
    NuvelProcessor processor;
    // A known identifier first, so that the zeros below cannot come from a lookup that fails for
    // everything.
    EXPECT_FLOAT_EQ (processor.value ("tempo"), 120.0f);
    EXPECT_FLOAT_EQ (processor.value ("nonsense"), 0.0f);
    EXPECT_FLOAT_EQ (processor.value (""), 0.0f);
}

TEST (Parameters, SetMidiParameterNotifiesOnlyOnChange)
{
    NuvelProcessor processor;
    HostListener host;
    processor.addListener (&host);

    // Hold starts off, so this is a change. The last argument wraps it in a gesture, counted as
    // one begin and one end.
    processor.setMidiParameter ("hold", 1.0f, true);
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);

    // Neither a value already set nor an unknown identifier reaches the host, not even as an empty
    // gesture.
    processor.setMidiParameter ("hold", 1.0f, true);
    processor.setMidiParameter ("missing", 1.0f, true);
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (host.gestureBegins, 1);

    // Without the gesture flag the change is still reported. The value is in real units, 96 rather
    // than a fraction.
    processor.setMidiParameter ("tempo", 96.0f, false);
    EXPECT_EQ (host.changes, 2);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_FLOAT_EQ (processor.value ("tempo"), 96.0f);

    // The listener is declared after the processor and so destroyed before it; the processor must
    // not be left with a pointer to it.
    processor.removeListener (&host);
}

TEST (Parameters, WholeNumberFloatsSnapToTheirSteps)
{
    NuvelProcessor processor;
    auto* inversion = processor.parameters.getParameter ("inversion");

    // 0.6 * 6 - 3 = 0.6, and the nearest whole step is 1.
    inversion->setValueNotifyingHost (0.6f); // between +0 and +1 (normalised steps of 1/6)
    EXPECT_FLOAT_EQ (processor.value ("inversion"), 1.0f);

    // 0.07 * 6 - 3 = -2.58, which snaps to -3.
    inversion->setValueNotifyingHost (0.07f);
    EXPECT_FLOAT_EQ (processor.value ("inversion"), -3.0f);
}
