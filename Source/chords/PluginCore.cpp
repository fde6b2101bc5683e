#include "chords/PluginCore.h"

#include "chords/ParameterLayout.h"

#include <cmath>
#include <thread>

using parameterTable::row;

namespace
{
// A message of at most this many bytes fits inside juce::MidiMessage itself; a longer one
// (system exclusive, which the note input ignores) would be copied to the heap.
constexpr int longestShortMessage = 8;

// Room for about eighteen hundred three-byte messages in one block.
constexpr size_t blockEventBytes = 16384;

// Counts a block in at the start of playBlock and out at its end, whichever way it returns:
// the count is odd while a block runs. Only the audio thread counts; the count in comes before
// the block's reads in every thread's view, the count out after all of the block.
class BlockMark
{
public:
    explicit BlockMark (std::atomic<uint32_t>& countToStep) : count (countToStep) { count.fetch_add (1); }
    ~BlockMark() { count.store (count.load (std::memory_order_relaxed) + 1, std::memory_order_release); }

private:
    std::atomic<uint32_t>& count;
};

/** Where a message that is not played goes out: at its sample, inside the block. */
int passThroughPosition (int position, int numSamples)
{
    return juce::jlimit (0, juce::jmax (0, numSamples - 1), position);
}
} // namespace

PluginCore::PluginCore (const Identity& identityToShow, nuvel::NoteSink& sink, const juce::File& controllerDefaultOverride)
    : juce::AudioProcessor (busesOf (identityToShow)),
      parameters (*this, nullptr, "NuvelState", createParameterLayout (identityToShow.makesSound)),
      controllerMap ("Nuvel", false, controllerDefaultOverride),
      capture (sink),
      performer (capture),
      identity (identityToShow),
      // The framework's LV2 wrapper offers a position only in the blocks where the host sent one,
      // which many LV2 hosts do only when the transport changes.
      transportFollower (wrapperType == wrapperType_LV2)
{
    blockEvents.ensureSize (blockEventBytes);

    for (size_t i = 0; i < parameterTable::ids.size(); ++i)
    {
        const auto* id = parameterTable::ids[i];
        rawValues[i] = parameters.getRawParameterValue (id);
        parameterObjects[i] = parameters.getParameter (id);
        if (parameterObjects[i] != nullptr)
            parameters.addParameterListener (id, &changes);
    }
    keyboardState.addListener (&changes);

    normalizeExtensions (false);

    // Taken before the startup default loads, so the first block does not overwrite it with
    // the legacy parameters' defaults.
    legacyFingerprint.store (legacyControllerFingerprint());
    controllerMap.loadDefaultProfile();
}

PluginCore::~PluginCore()
{
    keyboardState.removeListener (&changes);
    for (size_t i = 0; i < parameterTable::ids.size(); ++i)
        if (parameterObjects[i] != nullptr)
            parameters.removeParameterListener (parameterTable::ids[i], &changes);
}

juce::AudioProcessor::BusesProperties PluginCore::busesOf (const Identity& identity)
{
    if (identity.makesSound)
        return BusesProperties().withOutput ("Stereo", juce::AudioChannelSet::stereo(), true);

    return {};
}

const juce::String PluginCore::getName() const { return identity.name; }
double PluginCore::getTailLengthSeconds() const { return identity.tailSeconds; }
bool PluginCore::acceptsMidi() const { return true; }
bool PluginCore::producesMidi() const { return ! identity.makesSound; }
bool PluginCore::isMidiEffect() const { return ! identity.makesSound; }
bool PluginCore::hasEditor() const { return true; }

bool PluginCore::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = identity.makesSound ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    return layouts.getMainInputChannelSet().isDisabled() && layouts.getMainOutputChannelSet() == output;
}

PluginCore::LoadScope::LoadScope (PluginCore& coreToHold) : core (coreToHold)
{
    // Together with the block's own mark, sequentially consistent: a block that starts from
    // here on sees the load, and one that started before is seen and waited for, only that one
    // block. The audio thread never waits.
    core.loadsRunning.fetch_add (1);
    if (const auto running = core.blockCount.load(); running % 2 == 1)
        while (core.blockCount.load() == running)
            std::this_thread::yield();
}

PluginCore::LoadScope::~LoadScope()
{
    core.resetRequested.store (true);
    core.loadsRunning.fetch_sub (1);
}

void PluginCore::preparePerformance (double sampleRate)
{
    performer.prepare (sampleRate);
    capture.prepare (sampleRate);
    transportFollower.prepare (sampleRate);
    controllerMap.clearHeldFlags();
    controllerMap.clearRouting();
}

void PluginCore::resetPerformance()
{
    // Knob states stay: a knob picked up before a transport stop still sits where its parameter is.
    performer.reset();
    controllerMap.clearHeldFlags();
}

std::optional<nuvel::HostTransport> PluginCore::hostPosition() const
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return {};

    const auto position = head->getPosition();
    if (! position)
        return {};

    nuvel::HostTransport transport;
    transport.playing = position->getIsPlaying();

    if (const auto bpm = position->getBpm())
    {
        transport.hasTempo = true;
        transport.tempo = *bpm;
    }

    if (const auto quarterNotes = position->getPpqPosition())
    {
        transport.hasPosition = true;
        transport.quarterNotes = *quarterNotes;
    }

    if (const auto barStart = position->getPpqPositionOfLastBarStart())
    {
        transport.hasBarStart = true;
        transport.barStart = *barStart;
    }

    // A signature a MIDI file could not hold is taken as none.
    if (const auto signature = position->getTimeSignature();
        signature && signature->numerator >= 1 && signature->numerator <= 255
        && signature->denominator >= 1 && signature->denominator <= 128
        && (signature->denominator & (signature->denominator - 1)) == 0)
    {
        transport.numerator = signature->numerator;
        transport.denominator = signature->denominator;
    }

    return transport;
}

void PluginCore::playBlock (const juce::MidiBuffer& hostEvents, int numSamples, juce::MidiBuffer* passThrough)
{
    const BlockMark mark (blockCount);

    // Followed in every block, so that one that plays nothing still moves the position on.
    const auto given = hostPosition();
    const auto transport = transportFollower.follow (given ? &*given : nullptr, numSamples);
    songRunning.store (transport.playing && transport.hasPosition, std::memory_order_relaxed);
    hostTempo.store (transport.hasTempo && std::isfinite (transport.tempo) ? transport.tempo : 0.0, std::memory_order_relaxed);

    // Requests and the on-screen keyboard's notes are rare: each is looked at before it is taken.
    const auto taken = [] (std::atomic<bool>& request) { return request.load (std::memory_order_relaxed) && request.exchange (false); };

    // The host's short messages are copied into storage reserved in advance, where the on-screen
    // keyboard sees them and adds its own notes: the host's buffer is never grown, and no long
    // message is copied to the heap, not even by the keyboard state.
    blockEvents.clear();
    for (const auto event : hostEvents)
        if (event.numBytes <= longestShortMessage)
            blockEvents.addEvent (event.data, event.numBytes, event.samplePosition);
    if (! blockEvents.isEmpty() || taken (changes.keyboardNotes))
        keyboardState.processNextMidiBuffer (blockEvents, 0, numSamples, true);

    // The load ends in a reset anyway; until then nothing may sound from half its settings.
    if (loadsRunning.load() > 0)
    {
        resetPerformance();
        capture.endBlock (numSamples);
        return;
    }

    if (taken (resetRequested))
        resetPerformance();

    // The panic drops every event of the block, whatever it is.
    if (taken (panicRequested))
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

    // The legacy controller parameters, the extension switches and the performance settings follow
    // the parameters alone: they are read again only after one of them changed. The count is read
    // before the values, so that a change while they are read is read again next block.
    const auto parameterChanges = changes.parameterChanges.load (std::memory_order_acquire);
    const auto parametersChanged = ! settingsRead || parameterChanges != parameterChangesRead;
    if (parametersChanged)
    {
        syncLegacyControllers();
        normalizeExtensions (true);
        parameterSettings = performanceSettings();
        parameterChangesRead = parameterChanges;
        settingsRead = true;
    }
    // The bindings published since the last block, the legacy ones just applied included.
    controllerMap.syncAudioBindings();

    // A transport stop ends the performance (the pads held on the controller included) and the take.
    blockChordSet = chordSets.acquire();
    blockPattern = patterns.acquire();
    blockProgression = progressions.acquire();
    const auto settings = blockSettings (parameterSettings);
    capture.beginBlock (nuvel::ChordPerformer::tempoOf (settings, transport), transport);
    if (performer.beginBlock (settings, transport))
    {
        controllerMap.clearHeldFlags();
        capture.transportStopped();
    }

    if (learningRequest.load (std::memory_order_relaxed) != noRequest || auditionRequest.load (std::memory_order_relaxed) != noAudition)
        handleChordRequests();

    refreshSound();

    auto position = 0;
    for (const auto event : blockEvents)
    {
        position = juce::jlimit (position, numSamples, event.samplePosition);
        performer.playUntil (position);

        if (! handleMidi (event.data, event.numBytes, position) && passThrough != nullptr)
            passThrough->addEvent (event.data, event.numBytes, passThroughPosition (position, numSamples));
    }

    performer.endBlock (numSamples);
    capture.endBlock (numSamples);
}

bool PluginCore::handleMidi (const uint8_t* data, int size, int position)
{
    if (nuvel::ChordPerformer::isMalformed (data, size))
        return true;

    const juce::MidiMessage message (data, size, (double) position);
    if (handleController (message))
        return true;

    const auto taken = performer.handleMessage (data, size);

    // All notes off and all sound off also end what the controller's pads hold on that channel.
    if (message.isAllNotesOff() || message.isAllSoundOff())
        controllerMap.clearChannel (juce::jlimit (1, nuvel::ChordPerformer::numChannels, message.getChannel()));

    return taken;
}
