/*
 * Puts the processor into the state a render asks for and turns refused input into a one-line
 * juce::Result. The loaders for chord sets, patterns and progressions share playFile, which reads
 * the file into a local value before it touches the processor; loadState checks the XML before it
 * hands the data over. Presets and settings go through the processor's own program and parameter
 * lists. The steps change one and the same processor, so a later call can replace what an earlier
 * one set.
 */
#include "ProcessorSetup.h"

#include "chords/ChordSetFile.h"
#include "chords/PatternFile.h"
#include "chords/ProgressionFromMidi.h"
#include "chords/StateXml.h"

#include <cmath>
#include <sstream>

namespace render
{
namespace
{
// Saved states are a few kilobytes; anything far larger is not one.
constexpr juce::int64 maximumStateBytes = 16 * 1024 * 1024;

/** Lower case with single spaces, so "09 soft  circuit" finds "09  Soft Circuit". */
juce::String comparableName (const juce::String& name)
{
    auto words = juce::StringArray::fromTokens (name.toLowerCase(), false);
    words.removeEmptyStrings();
    return words.joinIntoString (" ");
}

/** "09  Soft Circuit" without its number: "Soft Circuit". */
juce::String presetTitle (const juce::String& name)
{
    // The result may still begin with a space: "09  Soft Circuit" gives " Soft Circuit", which
    // comparableName then tidies. A name without any space gives an empty title.
    return name.trimStart().fromFirstOccurrenceOf (" ", false, false);
}

// The range as error messages show it: both ends, then for a choice parameter its texts in index
// order, so three choices read "0 to 2 (A, B, C)".
juce::String describeRange (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    auto text = numberText (range.start) + " to " + numberText (range.end);

    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        text << " (" << choice->choices.joinIntoString (", ") << ")";

    return text;
}

/** Reads a file of the user's (a chord set, a pattern, a progression), puts what it holds in place
    and turns its switch on as a host does; fails with refusal, the path and the reason a file is
    refused. */
template <typename Named, typename Read, typename Apply>
juce::Result playFile (NuvelProcessor& processor, const juce::File& file, const char* refusal, Read read, const char* switchId, Apply apply)
{
    // Filled by read before anything is applied, so a refused file leaves the processor as it was.
    Named named;
    if (const auto result = read (file, named); result.failed())
        return juce::Result::fail (refusal + file.getFullPathName() + ": " + result.getErrorMessage());

    // The content goes in before the switch turns on, so the switch never starts playing what was
    // there before. An instrument without a parameter of that identifier keeps the content and
    // simply has no switch to turn.
    apply (named);
    if (auto* parameter = processor.parameters.getParameter (switchId))
        parameter->setValueNotifyingHost (1.0f);
    return juce::Result::ok();
}

/** A progression, from a progression file or a MIDI file, played with the progression switch on
    where the instrument has it. */
template <typename Read>
juce::Result playProgression (NuvelProcessor& processor, const juce::File& file, const char* refusal, Read read)
{
    return playFile<NamedProgression> (processor, file, refusal, read, "progression",
                                       [&processor] (const NamedProgression& progression) { processor.setProgression (progression.progression, progression.name); });
}
} // namespace

juce::Result loadState (NuvelProcessor& processor, const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read state file " + path + ": no such file");

    juce::MemoryBlock data;
    // The size is tested first, so an oversized file is refused without being read into memory.
    // The limit also keeps the casts to int below in range.
    if (file.getSize() > maximumStateBytes || ! file.loadFileAsData (data))
        return juce::Result::fail ("cannot read state file " + path);

    // Checked as the processor checks it, so that a damaged file is refused here with a message.
    const auto xml = readStateXml (data.getData(), (int) data.getSize());
    // Well-formed XML is not enough: its root tag must be the type of the processor's own
    // parameter tree, so the state of another plug-in is refused too.
    if (xml == nullptr || xml->getTagName() != processor.parameters.state.getType().toString())
        return juce::Result::fail (path + " is not a saved Nuvel state");

    // This call returns nothing, so a failure inside it could not be reported from here.
    processor.setStateInformation (data.getData(), (int) data.getSize());
    return juce::Result::ok();
}

juce::Result loadChordSet (NuvelProcessor& processor, const juce::File& file)
{
    return playFile<NamedChordSet> (processor, file, "cannot play the chord set ", chordSetFiles::read, "customChords",
                                    [&processor] (const NamedChordSet& set) { processor.setChordSet (set.chords, set.name); });
}

juce::Result loadPattern (NuvelProcessor& processor, const juce::File& file)
{
    return playFile<NamedPattern> (processor, file, "cannot play the pattern ", patternFiles::read, "pattern",
                                   [&processor] (const NamedPattern& pattern) { processor.setPattern (pattern.pattern, pattern.name); });
}

juce::Result loadProgression (NuvelProcessor& processor, const juce::File& file)
{
    return playProgression (processor, file, "cannot play the progression ", progressionFiles::read);
}

juce::Result loadProgressionFromMidi (NuvelProcessor& processor, const juce::File& file)
{
    return playProgression (processor, file, "cannot read chords from ", progressionFiles::readMidiFile);
}

juce::Result selectPreset (NuvelProcessor& processor, const juce::String& indexOrName)
{
    const auto wanted = indexOrName.trim();
    const auto count = processor.getNumPrograms();

    // Only digits count as an index. "09 soft circuit" and "-1" hold other characters and are
    // looked up as names below.
    if (wanted.containsOnly ("0123456789"))
    {
        // "09" could mean index 9 or the preset numbered 09 (index 8); refuse to guess.
        if (wanted.length() > 1 && wanted.startsWithChar ('0'))
            return juce::Result::fail ("preset '" + indexOrName + "' is ambiguous: give the index 0 to " + juce::String (count - 1) + " without a leading zero, or the name");

        // More than two digits become count, which the next test refuses, so a long number is
        // never converted and cannot overflow into a valid index.
        const auto index = wanted.length() <= 2 ? wanted.getIntValue() : count;
        if (index >= count)
            return juce::Result::fail ("unknown preset " + indexOrName + ": the index goes from 0 to " + juce::String (count - 1));

        processor.setCurrentProgram (index);
        return juce::Result::ok();
    }

    const auto name = comparableName (wanted);
    for (int i = 0; i < count; ++i)
    {
        const auto candidate = processor.getProgramName (i);
        // The first match in program order wins, by the full name or by the title alone: "soft
        // circuit" finds "09  Soft Circuit" through its title.
        if (name == comparableName (candidate) || name == comparableName (presetTitle (candidate)))
        {
            processor.setCurrentProgram (i);
            return juce::Result::ok();
        }
    }

    return juce::Result::fail ("unknown preset '" + indexOrName + "' (--help lists them)");
}

juce::Result applySettings (NuvelProcessor& processor, const std::vector<ParameterSetting>& settings)
{
    // Settings take effect one by one: for a repeated identifier the last value stays, and a
    // failure leaves the ones before it applied.
    for (const auto& setting : settings)
    {
        auto* parameter = processor.parameters.getParameter (setting.id);
        if (parameter == nullptr)
            return juce::Result::fail ("unknown parameter '" + setting.id + "' (--help lists them)");

        const auto& range = parameter->getNormalisableRange();
        const auto shown = setting.id + "=" + numberText (setting.value);

        if (setting.value < range.start || setting.value > range.end)
            return juce::Result::fail (shown + " is out of range: " + setting.id + " takes " + describeRange (*parameter));

        // A step of 1 or more marks a parameter of whole values. Without this test 2.5 would be
        // snapped silently to a neighbouring step by the conversion below.
        if (range.interval >= 1.0f && setting.value != std::floor (setting.value))
            return juce::Result::fail (shown + " is not a whole number: " + setting.id + " takes " + describeRange (*parameter));

        // Hosts set parameters from 0 to 1, so the value is converted first: 3 in an even range
        // from 0 to 4 is sent as 0.75.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) setting.value));
    }

    return juce::Result::ok();
}

juce::MemoryBlock saveState (NuvelProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

juce::String numberText (double value)
{
    // A stream's default format keeps six significant digits and drops trailing zeros: 40.0 gives
    // "40" and 96.123456 gives "96.1235", while a million gives "1e+06".
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

juce::StringArray presetNames (NuvelProcessor& processor)
{
    // The position in this list is the index selectPreset takes.
    juce::StringArray names;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        names.add (processor.getProgramName (i));
    return names;
}
} // namespace render
