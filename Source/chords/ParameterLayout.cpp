/*
 * Builds the list of parameters the plug-in shows its host, with their names, ranges and defaults.
 * Each one passes through a single filter that drops the sound parameters for a plug-in without
 * sound, so one sequence of calls serves both. The newest parameters come from a table that also
 * holds the value each takes in an older project, and a compile-time check ties that table to the
 * identifier table.
 */
#include "chords/Choices.h"
#include "chords/ParameterIds.h"
#include "chords/ParameterLayout.h"

namespace
{
// The layout being built, leaving out what the plug-in does not have.
struct Layout
{
    juce::AudioProcessorValueTreeState::ParameterLayout parameters;
    bool withSound;

    // Takes ownership either way: a parameter that is filtered out is destroyed here. The others
    // keep their relative order, so without sound the layout has 57 - 10 = 47 parameters and
    // positions in it no longer equal rows of the identifier table.
    void add (std::unique_ptr<juce::RangedAudioParameter> parameter)
    {
        if (withSound || ! parameterTable::isSoundParameter (parameter->paramID.toRawUTF8()))
            parameters.add (std::move (parameter));
    }
};

void addChoice (Layout& layout, const char* id, const char* name, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choiceTexts (id, false), defaultIndex));
}

void addBool (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
}

void addFloat (Layout& layout, const char* id, const char* name, float minimum, float maximum, float interval, float defaultValue, float skew)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                             juce::NormalisableRange<float> { minimum, maximum, interval, skew, false },
                                                             defaultValue));
}

// The name is a juce::String, unlike in the other helpers, because the pad and knob names are put
// together from their numbers.
void addInt (Layout& layout, const char* id, const juce::String& name, int minimum, int maximum, int defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, name, minimum, maximum, defaultValue));
}

// The parameters added after the first 51, in the order they came: each with its default for a
// new instance, and the value it takes in a state saved before it existed, so that such a project
// plays as it did.
struct AddedParameter
{
    enum Kind { choice, toggle };

    const char* id;
    const char* name;
    Kind kind;
    // One float serves both kinds: the index for a choice, and for a toggle 0 or 1, read as on
    // above 0.5.
    float defaultValue;
    float savedBefore;
};

constexpr std::array<AddedParameter, 6> addedParameters { {
    { "scale", "Scale", AddedParameter::choice, 0.0f, 0.0f },
    { "extensionsFromKey", "Extensions from key", AddedParameter::toggle, 0.0f, 0.0f },
    { "customChords", "Custom chords", AddedParameter::toggle, 0.0f, 0.0f },
    { "gridLock", "Lock to host grid", AddedParameter::toggle, 1.0f, 0.0f },
    { "pattern", "Pattern", AddedParameter::toggle, 0.0f, 0.0f },
    { "progression", "Progression", AddedParameter::toggle, 0.0f, 0.0f },
} };

// With knob8 in row 50 the added rows start at 51, and 51 + 6 must make the table's 57. An
// identifier the table lacks makes row throw, which in a constant expression stops the build as
// well.
constexpr bool addedInTableOrder()
{
    if (parameterTable::firstAddedRow + addedParameters.size() != parameterTable::ids.size())
        return false;

    for (size_t i = 0; i < addedParameters.size(); ++i)
        if (parameterTable::row (addedParameters[i].id) != parameterTable::firstAddedRow + i)
            return false;

    return true;
}

static_assert (addedInTableOrder(), "the added parameters are the identifier table's last rows, in its order");
} // namespace

juce::StringArray choiceTexts (const char* id, bool forEditor)
{
    const auto& choice = choices::of (id);
    const auto& texts = forEditor ? choice.editorTexts : choice.hostTexts;
    // Only the first count entries are taken, and they are copied into the array, so the result
    // doesn't depend on the choice table.
    return juce::StringArray (texts.data(), (int) choice.count);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (bool withSound)
{
    using namespace parameterTable;
    Layout layout { {}, withSound };

    // These calls have to follow the identifier table row by row. The compile-time check covers
    // just the added parameters, so a swap among the first 51 would build without complaint and
    // change the order the host sees.
    addChoice (layout, "engine", "Sound engine", 0);
    addChoice (layout, "chord", "Chord type", 0);
    addChoice (layout, "keyMode", "Harmony", 0);
    addChoice (layout, "key", "Key", 0);
    addBool (layout, "sixth", "Add 6", false);
    addBool (layout, "seventh", "Add minor 7", false);
    addBool (layout, "major7", "Add major 7", false);
    addBool (layout, "ninth", "Add 9", true);
    // Inversion and the octaves are floats with a step of 1, so they move in whole numbers.
    addFloat (layout, "inversion", "Inversion", -3.0f, 3.0f, 1.0f, 0.0f, 1.0f);
    addChoice (layout, "spread", "Spacing", 0);
    addFloat (layout, "octave", "Octave", -2.0f, 2.0f, 1.0f, 0.0f, 1.0f);
    addBool (layout, "voiceLead", "Voice leading", false);
    addBool (layout, "hold", "Hold chord", false);
    addBool (layout, "bass", "Bass", true);
    addFloat (layout, "bassOctave", "Bass octave", -2.0f, 0.0f, 1.0f, -2.0f, 1.0f);
    addFloat (layout, "bassLevel", "Bass level", 0.0f, 1.0f, 0.001f, 0.45f, 1.0f);
    addChoice (layout, "mode", "Performance", 0);
    addChoice (layout, "rate", "Rate", 1);
    addBool (layout, "sync", "Sync to host tempo", true);
    addFloat (layout, "tempo", "Tempo", 40.0f, 240.0f, 0.1f, 120.0f, 1.0f);
    addFloat (layout, "strum", "Strum milliseconds", 0.0f, 150.0f, 0.1f, 28.0f, 1.0f);
    addFloat (layout, "gate", "Gate", 0.1f, 1.0f, 0.001f, 0.72f, 1.0f);
    addFloat (layout, "attack", "Attack seconds", 0.002f, 3.0f, 0.001f, 0.035f, 0.35f);
    addFloat (layout, "release", "Release seconds", 0.02f, 6.0f, 0.001f, 1.6f, 0.4f);
    addFloat (layout, "tone", "Tone", 0.0f, 1.0f, 0.001f, 0.48f, 1.0f);
    addFloat (layout, "colour", "Colour", 0.0f, 1.0f, 0.001f, 0.34f, 1.0f);
    addFloat (layout, "chorus", "Chorus", 0.0f, 1.0f, 0.001f, 0.32f, 1.0f);
    addFloat (layout, "delay", "Delay", 0.0f, 1.0f, 0.001f, 0.12f, 1.0f);
    addFloat (layout, "reverb", "Reverb", 0.0f, 1.0f, 0.001f, 0.3f, 1.0f);
    addFloat (layout, "volume", "Output dB", -36.0f, 0.0f, 0.1f, -9.0f, 1.0f);
    addBool (layout, "padEnabled", "Legacy pad harmony control", false);
    addInt (layout, "padChannel", "Pad MIDI channel", 1, 16, 10);
    // The defaults run upwards from the first pad, notes 36 to 43; the knobs below do the same
    // with controllers 24 to 31.
    for (int n = 1; n <= legacyControlCount; ++n)
        addInt (layout, padIds[(size_t) n - 1], "Pad " + juce::String (n) + " MIDI note", 0, 127, 36 + n - 1);
    addBool (layout, "knobEnabled", "Legacy knob control", false);
    addInt (layout, "knobChannel", "Knob MIDI channel", 1, 16, 1);
    addChoice (layout, "knobMode", "Knob MIDI encoding", 0);
    for (int n = 1; n <= legacyControlCount; ++n)
        addInt (layout, knobIds[(size_t) n - 1], "Knob " + juce::String (n) + " MIDI CC", 0, 127, 24 + n - 1);

    for (const auto& added : addedParameters)
    {
        if (added.kind == AddedParameter::choice)
            addChoice (layout, added.id, added.name, (int) added.defaultValue);
        else
            addBool (layout, added.id, added.name, added.defaultValue > 0.5f);
    }

    // The explicit move is needed: a member of a local isn't moved on return by itself, and a
    // parameter layout can't be copied.
    return std::move (layout.parameters);
}

// For added rows only, 51 to 56: a smaller row would wrap below zero and index outside the table.
// Row 54 is entry 3, gridLock, which gives 0 although a new instance starts with it on.
float valueSavedBefore (size_t row)
{
    return addedParameters[row - parameterTable::firstAddedRow].savedBefore;
}
