#include "chords/ChordEngine.h"

using parameterTable::row;

#include <cmath>
#include <thread>

namespace
{
// Before the first chord, and after every prepare: no notes, so voice leading starts afresh.
constexpr nuvel::Chord noPreviousChord { {}, 0, 60, 0 };

// A message of at most this many bytes fits inside juce::MidiMessage itself; a longer one
// (system exclusive, which the note input ignores) would be copied to the heap.
constexpr int longestShortMessage = 8;

// Room for about eighteen hundred three-byte messages in one block.
constexpr size_t blockEventBytes = 16384;

// Counts a block in at the start of playBlock and out at its end, whichever way it returns:
// the count is odd while a block runs.
class BlockMark
{
public:
    explicit BlockMark (std::atomic<uint32_t>& countToStep) : count (countToStep) { count.fetch_add (1); }
    ~BlockMark() { count.fetch_add (1); }

private:
    std::atomic<uint32_t>& count;
};

/** Where a message that is not played goes out: at its sample, inside the block. */
int passThroughPosition (int position, int numSamples)
{
    return juce::jlimit (0, juce::jmax (0, numSamples - 1), position);
}
} // namespace

ChordEngine::ChordEngine (juce::AudioProcessor& processorToServe, juce::AudioProcessorValueTreeState& parameterState,
                          instruments::ControllerMap& map, juce::MidiKeyboardState& keyboard, NoteSink& notes)
    : parameters (parameterState),
      controllerMap (map),
      keyboardState (keyboard),
      processor (processorToServe),
      sink (notes),
      previousChord (noPreviousChord)
{
    blockEvents.ensureSize (blockEventBytes);

    for (size_t i = 0; i < parameterTable::ids.size(); ++i)
    {
        const auto* id = parameterTable::ids[i];
        rawValues[i] = parameters.getRawParameterValue (id);
        parameterObjects[i] = parameters.getParameter (id);
    }

    normalizeExtensions (false);

    // Taken before the startup default loads, so the first block does not overwrite it with
    // the legacy parameters' defaults.
    legacyFingerprint.store (legacyControllerFingerprint());
    controllerMap.loadDefaultProfile();
}

ChordEngine::LoadScope::LoadScope (ChordEngine& engineToHold) : engine (engineToHold)
{
    // Together with the block's own mark, sequentially consistent: a block that starts from
    // here on sees the load, and one that started before is seen and waited for, only that one
    // block. The audio thread never waits.
    engine.loadsRunning.fetch_add (1);
    if (const auto running = engine.blockCount.load(); running % 2 == 1)
        while (engine.blockCount.load() == running)
            std::this_thread::yield();
}

ChordEngine::LoadScope::~LoadScope()
{
    engine.resetRequested.store (true);
    engine.loadsRunning.fetch_sub (1);
}

void ChordEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    resetPerformance();

    wasPlaying = false;
    lastHarmonyFingerprint = 0;
    previousChord = noPreviousChord;
    controllerMap.clearRouting();
}

void ChordEngine::resetPerformance()
{
    // Knob states stay: a knob picked up before a transport stop still sits where its parameter is.
    sink.stopAllNotes (blockPosition);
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

bool ChordEngine::readHostPosition (juce::AudioPlayHead* playHead)
{
    tempo = value<row ("tempo")>();

    if (playHead == nullptr)
        return false;

    const auto hostPosition = playHead->getPosition();
    if (! hostPosition)
        return false;

    const auto hostTempo = hostPosition->getBpm();
    if (isOn<row ("sync")>() && hostTempo.hasValue() && std::isfinite (*hostTempo))
        tempo = juce::jlimit (20.0, 400.0, *hostTempo);

    return hostPosition->getIsPlaying();
}

void ChordEngine::playBlock (const juce::MidiBuffer& hostEvents, int numSamples, juce::AudioPlayHead* playHead, juce::MidiBuffer* passThrough)
{
    const BlockMark mark (blockCount);
    blockPosition = 0;

    // The host's short messages are copied into storage reserved in advance, where the on-screen
    // keyboard sees them and adds its own notes: the host's buffer is never grown, and no long
    // message is copied to the heap, not even by the keyboard state.
    blockEvents.clear();
    for (const auto event : hostEvents)
        if (event.numBytes <= longestShortMessage)
            blockEvents.addEvent (event.data, event.numBytes, event.samplePosition);
    keyboardState.processNextMidiBuffer (blockEvents, 0, numSamples, true);

    // The load ends in a reset anyway; until then nothing may sound from half its settings.
    if (loadsRunning.load() > 0)
    {
        resetPerformance();
        return;
    }

    const auto isPlaying = readHostPosition (playHead);
    if (wasPlaying && ! isPlaying)
        resetPerformance();
    wasPlaying = isPlaying;

    if (resetRequested.exchange (false))
        resetPerformance();

    // The panic drops every event of the block, whatever it is.
    if (panicRequested.exchange (false))
    {
        resetPerformance();
        keyboardState.reset();
        blockEvents.clear();
        passThrough = nullptr;
    }

    // System exclusive and the like never reach the note input; they go straight on.
    if (passThrough != nullptr)
        for (const auto event : hostEvents)
            if (event.numBytes > longestShortMessage)
                passThrough->addEvent (event.data, event.numBytes, passThroughPosition (event.samplePosition, numSamples));

    syncLegacyControllers();
    controllerMap.syncAudioBindings();
    normalizeExtensions (true);

    const auto hold = isOn<row ("hold")>();
    if (wasHolding && ! hold && rootNote >= 0
        && noteOrder[(size_t) rootChannel - 1][(size_t) rootNote] == 0
        && ! sustainDown[(size_t) rootChannel - 1])
        resumeHeldChord();
    wasHolding = hold;

    const auto fingerprint = harmonyFingerprint();
    if (fingerprint != lastHarmonyFingerprint && rootNote >= 0)
        triggerChord (rootNote, chordVelocity);
    lastHarmonyFingerprint = fingerprint;

    sink.refreshSound();

    auto position = 0;
    for (const auto event : blockEvents)
    {
        const auto eventPosition = juce::jlimit (position, numSamples, event.samplePosition);
        advance (position, eventPosition - position);
        blockPosition = eventPosition;

        if (! handleMidi (juce::MidiMessage (event.data, event.numBytes, (double) eventPosition)) && passThrough != nullptr)
            passThrough->addEvent (event.data, event.numBytes, passThroughPosition (eventPosition, numSamples));

        position = eventPosition;
    }

    advance (position, numSamples - position);
    blockPosition = 0;
}

void ChordEngine::advance (int startSample, int numSamples)
{
    auto done = 0;

    while (done < numSamples)
    {
        blockPosition = startSample + done;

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

        sink.render (startSample + done, (int) length);
        sampleClock += length;
        done += (int) length;
    }
}
