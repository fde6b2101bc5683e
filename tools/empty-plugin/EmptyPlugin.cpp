// Nuvel's parameters and programs, and nothing else: each block only clears its output and its
// MIDI, as the framework's VST3 wrapper and a host see every instrument do at the least.

#include "chords/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
constexpr int numPrograms = 12; // as Nuvel's factory presets

// Gives each identifier in the table a plain 0 to 1 slider resting at 0.5, with the identifier
// doubling as its display name. Choices and switches are floats here too, so only the set of
// parameters and their order follow the table, not their ranges.
juce::AudioProcessorValueTreeState::ParameterLayout nuvelsParameters()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto* id : parameterTable::ids)
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.5f));
    return layout;
}

class EmptyPlugin : public juce::AudioProcessor
{
public:
    // There is no input bus. The parameter tree registers its parameters with this processor while
    // it is being constructed, so they exist before a host can ask for them; the nullptr means no
    // undo manager.
    EmptyPlugin()
        : juce::AudioProcessor (BusesProperties().withOutput ("Stereo", juce::AudioChannelSet::stereo(), true)),
          parameters (*this, nullptr, "EmptyPlugin", nuvelsParameters())
    {
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        juce::ScopedNoDenormals noDenormals;
        // The buffer can arrive with old samples in it, so silence has to be written.
        buffer.clear();
        midi.clear();
    }

    using juce::AudioProcessor::processBlock;
    const juce::String getName() const override { return "EmptyPlugin"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 8.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return numPrograms; }
    // Stays 0 whatever program a host selects, since setCurrentProgram ignores its index.
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Indices count from 0 and names from 1: index 0 gives "Program 1", index 11 "Program 12".
    const juce::String getProgramName (int index) override { return "Program " + juce::String (index + 1); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::AudioProcessorValueTreeState parameters;
};
} // namespace

// The framework's wrapper calls this for each instance and takes ownership of the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new EmptyPlugin(); }
