#include "plugins/NuvelChordsProcessor.h"

#include "editor/NuvelEditor.h"

namespace
{
constexpr PluginCore::Identity chordsIdentity { "Nuvel Chords", false, 0.0 };

// Far more than a block of chords and passed-on messages needs.
constexpr size_t outputEventBytes = 65536;
} // namespace

// The core's performer keeps a reference to the MIDI output, which is only used once blocks are
// played, long after construction.
NuvelChordsProcessor::NuvelChordsProcessor (const juce::File& controllerDefaultOverride)
    : PluginCore (chordsIdentity, midiOutput, controllerDefaultOverride),
      midiOutput (outputEventBytes)
{
}

NuvelChordsProcessor::~NuvelChordsProcessor() = default;

juce::AudioProcessorEditor* NuvelChordsProcessor::createEditor()
{
    return new NuvelEditor (*this, keysOut);
}

void NuvelChordsProcessor::prepareToPlay (double sampleRate, int)
{
    // Notes still on from before are switched off at the start of the next block.
    preparePerformance (sampleRate);
}

void NuvelChordsProcessor::releaseResources()
{
    resetPerformance();
}

void NuvelChordsProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    midiOutput.beginBlock (buffer.getNumSamples());
    playBlock (midi, buffer.getNumSamples(), &midiOutput.events);
    finishBlock (midi);
}

void NuvelChordsProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Bypassed, the plug-in steps out of the way: what it had on is switched off, and the
    // keys and everything else reach the instrument as they came.
    midiOutput.beginBlock (buffer.getNumSamples());
    resetPerformance();
    midiOutput.events.addEvents (midi, 0, -1, 0);
    finishBlock (midi);
}

void NuvelChordsProcessor::finishBlock (juce::MidiBuffer& midi)
{
    midiOutput.handOver (midi);

    const auto keys = midiOutput.soundingKeys();
    for (size_t word = 0; word < keys.size(); ++word)
        keysOut[word].store (keys[word], std::memory_order_relaxed);
}
