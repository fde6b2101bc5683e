/*
 * Checks a fresh processor's parameters against the id table and a hand-written sample of rows,
 * then exercises the ways a value can change. Each test builds its own processor, so no test sees
 * values another has set. Reads through value() are in real units, whereas setValueNotifyingHost
 * takes a normalised position from 0 to 1. A HostListener shows what the host is told.
 */
#include "HostListener.h"
#include "ParameterIds.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ParameterRow
{
    const char* id;
    const char* name;
    // Real units rather than normalised ones, so the default can be compared directly with
    // value(): tempo is 120 within 40 to 240.
    float minimum, maximum, defaultValue, interval;
};

// A representative row of each kind, plus every row whose default is easy to get wrong.
const ParameterRow rows[] = {
    { "engine", "Sound engine", 0, 2, 0, 1 },
    { "key", "Key", 0, 11, 0, 1 },
    { "ninth", "Add 9", 0, 1, 1, 1 },
    { "inversion", "Inversion", -3, 3, 0, 1 },
    { "octave", "Octave", -2, 2, 0, 1 },
    { "bass", "Bass", 0, 1, 1, 1 },
    { "bassOctave", "Bass octave", -2, 0, -2, 1 },
    { "bassLevel", "Bass level", 0, 1, 0.45f, 0.001f },
    { "rate", "Rate", 0, 3, 1, 1 },
    { "sync", "Sync to Logic tempo", 0, 1, 1, 1 },
    { "tempo", "Tempo", 40, 240, 120, 0.1f },
    { "attack", "Attack seconds", 0.002f, 3, 0.035f, 0.001f },
    { "release", "Release seconds", 0.02f, 6, 1.6f, 0.001f },
    { "volume", "Output dB", -36, 0, -9, 0.1f },
    { "padChannel", "Pad MIDI channel", 1, 16, 10, 1 },
    { "pad1", "Pad 1 MIDI note", 0, 127, 36, 1 },
    { "pad8", "Pad 8 MIDI note", 0, 127, 43, 1 },
    { "knobMode", "Knob MIDI encoding", 0, 3, 0, 1 },
    { "knob1", "Knob 1 MIDI CC", 0, 127, 24, 1 },
    { "knob8", "Knob 8 MIDI CC", 0, 127, 31, 1 },
};
} // namespace

TEST (Parameters, AreThe51RowsInTableOrder)
{
    NuvelProcessor processor;
    const auto& published = processor.getParameters();
    // Asserted, not merely expected, because the loop uses each published position as an index
    // into the id table.
    ASSERT_EQ (published.size(), 51);

    for (int i = 0; i < published.size(); ++i)
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (published[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, juce::String (parameterTable::ids[(size_t) i])) << "row " << i;
        EXPECT_EQ (withId->getVersionHint(), 1);
        EXPECT_TRUE (withId->isAutomatable());
    }
}

TEST (Parameters, HaveTheirNamesRangesAndDefaults)
{
    NuvelProcessor processor;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto* parameter = processor.parameters.getParameter (row.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), juce::String (row.name));
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().start, row.minimum);
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().end, row.maximum);
        EXPECT_FLOAT_EQ (processor.value (row.id), row.defaultValue);
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().interval, row.interval);
    }

    EXPECT_EQ (processor.parameters.getParameter ("rate")->getCurrentValueAsText(), "1/8");
    EXPECT_EQ (processor.parameters.getParameter ("knobMode")->getCurrentValueAsText(), "Absolute");
    // A skew below 1 gives short times more of the control's travel. With JUCE's plain skew the
    // midpoint lies at 0.5^(1/0.35), about 0.138 of the span, or roughly 0.42 s rather than 1.5 s.
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("attack")->getNormalisableRange().skew, 0.35f);
    EXPECT_FLOAT_EQ (processor.parameters.getParameter ("release")->getNormalisableRange().skew, 0.4f);
}

TEST (Parameters, ValueOfAnUnknownIdentifierIsZero)
{
    NuvelProcessor processor;
    // A known identifier comes first, to show that the lookup works and the zeros below come from
    // the missing names.
    EXPECT_FLOAT_EQ (processor.value ("tempo"), 120.0f);
    EXPECT_FLOAT_EQ (processor.value ("nonsense"), 0.0f);
    EXPECT_FLOAT_EQ (processor.value (""), 0.0f);
}

TEST (Parameters, SetMidiParameterNotifiesOnlyOnChange)
{
    NuvelProcessor processor;
    HostListener host;
    processor.addListener (&host);

    processor.setMidiParameter ("hold", 1.0f, true);
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_EQ (host.gestureEnds, 1);

    // Neither a repeated value nor an unknown identifier may reach the host, so both totals must
    // stay at 1 after these two calls.
    processor.setMidiParameter ("hold", 1.0f, true);
    processor.setMidiParameter ("missing", 1.0f, true);
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (host.gestureBegins, 1);

    // With false as the last argument the change is still announced, but without a gesture around
    // it.
    processor.setMidiParameter ("tempo", 96.0f, false);
    EXPECT_EQ (host.changes, 2);
    EXPECT_EQ (host.gestureBegins, 1);
    EXPECT_FLOAT_EQ (processor.value ("tempo"), 96.0f);

    // The listener is declared after the processor and so destroyed first; the processor must not
    // keep a pointer to it.
    processor.removeListener (&host);
}

TEST (Parameters, WholeNumberFloatsSnapToTheirSteps)
{
    NuvelProcessor processor;
    auto* inversion = processor.parameters.getParameter ("inversion");

    inversion->setValueNotifyingHost (0.6f); // between +0 and +1 (normalised steps of 1/6)
    EXPECT_FLOAT_EQ (processor.value ("inversion"), 1.0f);

    // 0.07 of the span of 6 is 0.42 above -3, less than half a step, so it falls back to -3.
    inversion->setValueNotifyingHost (0.07f);
    EXPECT_FLOAT_EQ (processor.value ("inversion"), -3.0f);
}
