#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "ParameterIds.h"

#include <cmath>
#include <thread>

namespace
{
// Before the first chord, and after every prepare: no notes, so voice leading starts afresh.
constexpr nuvel::Chord noPreviousChord { {}, 0, 60, 0 };

// A message of at most this many bytes fits inside juce::MidiMessage itself; a longer one
// (system exclusive, which the instrument ignores) would be copied to the heap.
constexpr int longestShortMessage = 8;

// Room for about eighteen hundred three-byte messages in one block.
constexpr size_t blockEventBytes = 16384;

// Marks a block in progress for the whole of processBlock, whichever way it returns.
class BlockMark
{
public:
    explicit BlockMark (std::atomic<bool>& flagToSet) : flag (flagToSet) { flag.store (true); }
    ~BlockMark() { flag.store (false); }

private:
    std::atomic<bool>& flag;
};
} // namespace

NuvelProcessor::LoadScope::LoadScope (NuvelProcessor& processorToHold) : processor (processorToHold)
{
    // Together with the block's own mark, sequentially consistent: either the next block sees
    // the load, or the load sees that block and waits for it to end. The audio thread never waits.
    processor.loadsRunning.fetch_add (1);
    while (processor.blockRunning.load())
        std::this_thread::yield();
}

NuvelProcessor::LoadScope::~LoadScope()
{
    processor.resetRequested.store (true);
    processor.loadsRunning.fetch_sub (1);
}

NuvelProcessor::NuvelProcessor (const juce::File& controllerDefaultOverride)
    : juce::AudioProcessor (BusesProperties().withOutput ("Stereo", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "NuvelState", createParameters()),
      controllerMap ("Nuvel", false, controllerDefaultOverride),
      previousChord (noPreviousChord)
{
    blockEvents.ensureSize (blockEventBytes);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto* id = parameterTable::ids[(size_t) i];
        rawValues[(size_t) i] = parameters.getRawParameterValue (id);
        parameterObjects[(size_t) i] = parameters.getParameter (id);
    }

    normalizeExtensions (false);

    // Taken before the startup default loads, so the first block does not overwrite it with
    // the legacy parameters' defaults.
    legacyFingerprint.store (legacyControllerFingerprint());
    controllerMap.loadDefaultProfile();
}

NuvelProcessor::~NuvelProcessor() = default;

const juce::String NuvelProcessor::getName() const { return "Nuvel"; }
double NuvelProcessor::getTailLengthSeconds() const { return 8.0; }
bool NuvelProcessor::acceptsMidi() const { return true; }
bool NuvelProcessor::producesMidi() const { return false; }
bool NuvelProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* NuvelProcessor::createEditor()
{
    return new NuvelEditor (*this);
}

void NuvelProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate = newSampleRate;
    synth.prepare (newSampleRate, samplesPerBlock);
    resetPerformance();

    wasPlaying = false;
    lastHarmonyFingerprint = 0;
    previousChord = noPreviousChord;
    controllerMap.clearRouting();
    controllerMap.resetKnobStates();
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

void NuvelProcessor::resetPerformance()
{
    synth.allNotesOff (true);
    controllerMap.resetKnobStates();
    controllerMap.clearHeldFlags();

    for (auto& channel : noteOrder)
        channel.fill (0);
    for (auto& channel : noteCount)
        channel.fill (0);
    for (auto& channel : noteVelocity)
        channel.fill (0.0f);
    sustainDown.fill (false);
    noteCounter = 0;

    chordSize = 0;
    stepNoteCount = 0;
    bassNote = -1;
    rootNote = -1;
    nextStepSample = -1;
    gateOffSample = -1;
    soundingRoot.store (-1);
}

void NuvelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const BlockMark mark (blockRunning);
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();

    if (buffer.getNumChannels() < 2)
    {
        midi.clear();
        return;
    }

    const auto numSamples = buffer.getNumSamples();

    // The host's short messages are copied into storage reserved in advance, where the on-screen
    // keyboard sees them and adds its own notes: the host's buffer is never grown, and no long
    // message is copied to the heap, not even by the keyboard state.
    blockEvents.clear();
    for (const auto event : midi)
        if (event.numBytes <= longestShortMessage)
            blockEvents.addEvent (event.data, event.numBytes, event.samplePosition);
    keyboardState.processNextMidiBuffer (blockEvents, 0, numSamples, true);

    // The load ends in a reset anyway; until then nothing may sound from half its settings.
    if (loadsRunning.load() > 0)
    {
        resetPerformance();
        midi.clear();
        outputLevel.store (0.0f);
        return;
    }

    tempo = value ("tempo");
    auto playing = false;

    if (auto* head = getPlayHead())
    {
        if (const auto hostPosition = head->getPosition())
        {
            playing = hostPosition->getIsPlaying();
            const auto hostTempo = hostPosition->getBpm();

            if (isOn ("sync") && hostTempo.hasValue() && std::isfinite (*hostTempo))
                tempo = juce::jlimit (20.0, 400.0, *hostTempo);
        }
    }

    if (wasPlaying && ! playing)
        resetPerformance();
    wasPlaying = playing;

    if (resetRequested.exchange (false))
        resetPerformance();

    if (panicRequested.exchange (false))
    {
        resetPerformance();
        keyboardState.reset();
        blockEvents.clear();
    }

    syncLegacyControllers();
    controllerMap.syncAudioBindings();
    normalizeExtensions (true);

    const auto hold = isOn ("hold");
    if (wasHolding && ! hold && rootNote >= 0
        && noteOrder[(size_t) rootChannel - 1][(size_t) rootNote] == 0
        && ! sustainDown[(size_t) rootChannel - 1])
        resumeHeldChord();
    wasHolding = hold;

    const auto fingerprint = harmonyFingerprint();
    if (fingerprint != lastHarmonyFingerprint && rootNote >= 0)
        triggerChord (rootNote, chordVelocity);
    lastHarmonyFingerprint = fingerprint;

    updateSound();

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    auto position = 0;

    for (const auto event : blockEvents)
    {
        const auto eventPosition = juce::jlimit (position, numSamples, event.samplePosition);
        advance (left, right, position, eventPosition - position);
        handleMidi (juce::MidiMessage (event.data, event.numBytes, (double) eventPosition));
        position = eventPosition;
    }

    advance (left, right, position, numSamples - position);
    midi.clear();

    outputLevel.store (juce::jmax (buffer.getMagnitude (0, 0, numSamples), buffer.getMagnitude (1, 0, numSamples)));
}

void NuvelProcessor::advance (float* left, float* right, int startSample, int numSamples)
{
    auto done = 0;

    while (done < numSamples)
    {
        if (gateOffSample >= 0 && gateOffSample <= sampleClock)
        {
            releaseStepNotes();
            gateOffSample = -1;
        }

        if (nextStepSample >= 0 && nextStepSample <= sampleClock)
            playStep();

        auto length = (int64_t) (numSamples - done);
        if (gateOffSample >= 0)
            length = std::min (length, std::max ((int64_t) 1, gateOffSample - sampleClock));
        if (nextStepSample >= 0)
            length = std::min (length, std::max ((int64_t) 1, nextStepSample - sampleClock));

        synth.render (left, right, startSample + done, (int) length, soundSettings);
        sampleClock += length;
        done += (int) length;
    }
}

void NuvelProcessor::updateSound()
{
    soundSettings.engine = integerValue ("engine");
    soundSettings.attack = value ("attack");
    soundSettings.release = value ("release");
    soundSettings.tone = value ("tone");
    soundSettings.colour = value ("colour");
    soundSettings.chorus = value ("chorus");
    soundSettings.delay = value ("delay");
    soundSettings.reverb = value ("reverb");
    soundSettings.bassLevel = value ("bassLevel");
    soundSettings.volume = value ("volume");
    soundSettings.tempo = tempo;
}

// This function is the plug-in's entry point: the framework's wrappers call it once per instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NuvelProcessor();
}
