#include "plugins/NuvelChordsProcessor.h"

#include "chords/ParameterLayout.h"
#include "editor/NuvelEditor.h"

namespace
{
// Far more than a block of chords and passed-on messages needs.
constexpr size_t outputEventBytes = 65536;
} // namespace

NuvelChordsProcessor::NuvelChordsProcessor (const juce::File& controllerDefaultOverride)
    : juce::AudioProcessor (BusesProperties()),
      midiOutput (outputEventBytes),
      parameters (*this, nullptr, "NuvelState", createParameterLayout (false)),
      controllerMap ("Nuvel", false, controllerDefaultOverride),
      chords (*this, parameters, controllerMap, keyboardState, midiOutput)
{
}

NuvelChordsProcessor::~NuvelChordsProcessor() = default;

const juce::String NuvelChordsProcessor::getName() const { return "Nuvel Chords"; }
double NuvelChordsProcessor::getTailLengthSeconds() const { return 0.0; }
bool NuvelChordsProcessor::acceptsMidi() const { return true; }
bool NuvelChordsProcessor::producesMidi() const { return true; }
bool NuvelChordsProcessor::isMidiEffect() const { return true; }
bool NuvelChordsProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* NuvelChordsProcessor::createEditor()
{
    return new NuvelEditor (*this, chords, keysOut);
}

int NuvelChordsProcessor::getNumPrograms() { return ChordEngine::numPresets(); }
int NuvelChordsProcessor::getCurrentProgram() { return chords.currentProgram.load(); }
void NuvelChordsProcessor::setCurrentProgram (int index) { chords.loadPreset (index); }
const juce::String NuvelChordsProcessor::getProgramName (int index) { return ChordEngine::presetName (index); }
void NuvelChordsProcessor::changeProgramName (int, const juce::String&) {}

void NuvelChordsProcessor::getStateInformation (juce::MemoryBlock& destination) { chords.getState (destination); }
void NuvelChordsProcessor::setStateInformation (const void* data, int sizeInBytes) { chords.setState (data, sizeInBytes); }

bool NuvelChordsProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet().isDisabled() && layouts.getMainOutputChannelSet().isDisabled();
}

void NuvelChordsProcessor::prepareToPlay (double sampleRate, int)
{
    // Notes still on from before are switched off at the start of the next block.
    chords.prepare (sampleRate);
}

void NuvelChordsProcessor::releaseResources()
{
    chords.resetPerformance();
}

void NuvelChordsProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    midiOutput.beginBlock (buffer.getNumSamples());
    chords.playBlock (midi, buffer.getNumSamples(), getPlayHead(), &midiOutput.events);
    finishBlock (midi);
}

void NuvelChordsProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Bypassed, the plug-in steps out of the way: what it had on is switched off, and the
    // keys and everything else reach the instrument as they came.
    midiOutput.beginBlock (buffer.getNumSamples());
    chords.resetPerformance();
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
