#pragma once

// The command line of nuvel-render: what to play, how to set up the instrument, how to drive it
// and where to put the results. Parsing checks everything that can be checked without the
// processor (syntax, numbers, limits, clashing paths); preset names and parameter ranges are
// checked against the processor itself when they are applied.

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace render
{
/** One --set: a parameter identifier and a value in the parameter's own units. */
struct ParameterSetting
{
    juce::String id;
    double value = 0.0;
};

struct RenderOptions
{
    std::optional<juce::File> midiFile; // none: the built-in demo progression
    juce::String preset;                // empty: no preset
    std::vector<ParameterSetting> settings;

    double sampleRate = 48000.0;
    int blockSize = 512;
    std::optional<double> hostTempo; // none: no play head at all
    bool transportPlaying = true;
    double tailSeconds = 4.0;

    std::optional<juce::File> output;
    std::optional<juce::File> midiOutput;
    std::optional<juce::File> stateIn;
    std::optional<juce::File> chordSet;
    std::optional<juce::File> pattern;
    std::optional<juce::File> progression;
    std::optional<juce::File> progressionFrom; // a MIDI file whose chords become the progression
    std::optional<juce::File> progressionOut;
    std::optional<juce::File> stateOut;
    std::optional<juce::File> editorPng;

    bool quiet = false;
    bool help = false;
};

/** Fills options from the arguments (without the program name); relative paths are taken from
    the working directory. Fails with a one-line message. */
juce::Result parseArguments (const juce::StringArray& arguments, RenderOptions& options);

/** The --help text, listing the given preset names with their indices. */
juce::String helpText (const juce::StringArray& presetNames);
} // namespace render
