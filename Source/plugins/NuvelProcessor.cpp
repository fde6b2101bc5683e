#include "plugins/NuvelProcessor.h"

#include "chords/ParameterLayout.h"
#include "editor/NuvelEditor.h"

namespace
{
using parameterTable::row;

// A sound parameter's raw value, its row found when compiling: read in every block.
template <size_t Row>
float sound (const ChordEngine& chords) noexcept
{
    return chords.valueAt (Row);
}
} // namespace

NuvelProcessor::NuvelProcessor (const juce::File& controllerDefaultOverride)
    : juce::AudioProcessor (BusesProperties().withOutput ("Stereo", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "NuvelState", createParameterLayout (true)),
      controllerMap ("Nuvel", false, controllerDefaultOverride),
      chords (*this, parameters, controllerMap, keyboardState, synthOutput)
{
}

NuvelProcessor::~NuvelProcessor() = default;

const juce::String NuvelProcessor::getName() const { return "Nuvel"; }
double NuvelProcessor::getTailLengthSeconds() const { return 8.0; }
bool NuvelProcessor::acceptsMidi() const { return true; }
bool NuvelProcessor::producesMidi() const { return false; }
bool NuvelProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* NuvelProcessor::createEditor()
{
    return new NuvelEditor (*this, chords, outputLevel);
}

int NuvelProcessor::getNumPrograms() { return ChordEngine::numPresets(); }
int NuvelProcessor::getCurrentProgram() { return chords.currentProgram.load(); }
void NuvelProcessor::setCurrentProgram (int index) { chords.loadPreset (index); }
const juce::String NuvelProcessor::getProgramName (int index) { return ChordEngine::presetName (index); }
void NuvelProcessor::changeProgramName (int, const juce::String&) {}

void NuvelProcessor::getStateInformation (juce::MemoryBlock& destination) { chords.getState (destination); }
void NuvelProcessor::setStateInformation (const void* data, int sizeInBytes) { chords.setState (data, sizeInBytes); }

void NuvelProcessor::observeNotes (NoteSink* observer)
{
    synthOutput.observer = observer;
}

void NuvelProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    synth.prepare (newSampleRate, samplesPerBlock);
    chords.prepare (newSampleRate);
}

void NuvelProcessor::releaseResources()
{
    synth.allNotesOff (true);
}

bool NuvelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet().isDisabled()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void NuvelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    if (buffer.getNumChannels() < 2)
    {
        midi.clear();
        return;
    }

    const auto numSamples = buffer.getNumSamples();
    synthOutput.left = buffer.getWritePointer (0);
    synthOutput.right = buffer.getWritePointer (1);

    // The instrument plays every note itself and sends no MIDI on.
    chords.playBlock (midi, numSamples, getPlayHead(), nullptr);
    midi.clear();

    outputLevel.store (juce::jmax (buffer.getMagnitude (0, 0, numSamples), buffer.getMagnitude (1, 0, numSamples)));
}

void NuvelProcessor::SynthOutput::render (int startSample, int numSamples)
{
    processor.synth.render (left, right, startSample, numSamples, processor.soundSettings);
}

void NuvelProcessor::SynthOutput::startNote (int note, float velocity, bool bass, int channel, int position)
{
    processor.synth.noteOn (note, velocity, bass);

    if (observer != nullptr)
        observer->startNote (note, velocity, bass, channel, position);
}

void NuvelProcessor::SynthOutput::stopNote (int note, bool bass, int channel, int position)
{
    // A velocity of 0 releases every voice of that note into its release stage.
    processor.synth.noteOn (note, 0.0f, bass);

    if (observer != nullptr)
        observer->stopNote (note, bass, channel, position);
}

void NuvelProcessor::SynthOutput::stopAllNotes (int position)
{
    processor.synth.allNotesOff (true);

    if (observer != nullptr)
        observer->stopAllNotes (position);
}

void NuvelProcessor::SynthOutput::refreshSound()
{
    const auto& chords = processor.chords;
    auto& settings = processor.soundSettings;

    settings.engine = static_cast<int> (sound<row ("engine")> (chords));
    settings.attack = sound<row ("attack")> (chords);
    settings.release = sound<row ("release")> (chords);
    settings.tone = sound<row ("tone")> (chords);
    settings.colour = sound<row ("colour")> (chords);
    settings.chorus = sound<row ("chorus")> (chords);
    settings.delay = sound<row ("delay")> (chords);
    settings.reverb = sound<row ("reverb")> (chords);
    settings.bassLevel = sound<row ("bassLevel")> (chords);
    settings.volume = sound<row ("volume")> (chords);
    settings.tempo = chords.currentTempo();
}
