#include "performer/ChordPerformer.h"

#include "performer/Harmony.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nuvel
{
namespace
{
// Before the first chord, and after every prepare: no notes, so voice leading starts afresh.
constexpr Chord noPreviousChord { {}, 0, 60, 0 };

constexpr double lowestHostTempo = 20.0;
constexpr double highestHostTempo = 400.0;

// A played chord as four words: its notes a byte each in the first two; then its count, bass (+1),
// channel, whether it sounds and its velocity; then its root, degree (+1), whether it was learned
// and the key it was played in: key mode, key and scale.
using ChordWords = std::array<uint64_t, 4>;

ChordWords wordsOf (const PlayedChord& chord) noexcept
{
    ChordWords words {};
    for (int i = 0; i < chord.count; ++i)
        words[(size_t) i / 8] |= (uint64_t) (uint8_t) chord.notes[(size_t) i] << (8 * (i % 8));

    uint32_t velocityBits = 0;
    std::memcpy (&velocityBits, &chord.velocity, sizeof velocityBits);
    words[2] = (uint64_t) (uint8_t) chord.count | (uint64_t) (uint8_t) (chord.bass + 1) << 8 | (uint64_t) (uint8_t) chord.channel << 16
             | (uint64_t) (chord.sounding ? 1 : 0) << 24 | (uint64_t) velocityBits << 32;
    words[3] = (uint64_t) (uint8_t) chord.root | (uint64_t) (uint8_t) (chord.degree + 1) << 8 | (uint64_t) (chord.learned ? 1 : 0) << 16
             | (uint64_t) (uint8_t) chord.keyMode << 24 | (uint64_t) (uint8_t) chord.key << 32 | (uint64_t) (uint8_t) chord.scale << 40;
    return words;
}

PlayedChord chordOf (const ChordWords& words) noexcept
{
    const auto byte = [&words] (size_t word, int index) { return (int) (uint8_t) (words[word] >> (8 * index)); };

    PlayedChord chord;
    chord.count = std::min (byte (2, 0), Chord::maxNotes);
    chord.bass = byte (2, 1) - 1;
    chord.channel = std::max (1, byte (2, 2));
    chord.sounding = (byte (2, 3) & 1) != 0;
    const auto velocityBits = (uint32_t) (words[2] >> 32);
    std::memcpy (&chord.velocity, &velocityBits, sizeof velocityBits);
    chord.root = byte (3, 0);
    chord.degree = byte (3, 1) - 1;
    chord.learned = (byte (3, 2) & 1) != 0;
    chord.keyMode = byte (3, 3);
    chord.key = byte (3, 4);
    chord.scale = byte (3, 5);

    for (int i = 0; i < chord.count; ++i)
        chord.notes[(size_t) i] = byte ((size_t) i / 8, i % 8);

    return chord;
}
} // namespace

ChordPerformer::ChordPerformer (NoteSink& notes)
    : sink (notes),
      previousChord (noPreviousChord)
{
}

void ChordPerformer::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    hostGrid.forget();
    ownTimeline.forget();
    reset();

    wasPlaying = false;
    harmonyKnown = false;
    previousChord = noPreviousChord;
}

void ChordPerformer::reset()
{
    sink.stopAllNotes (blockPosition);
    endPerformance();
}

void ChordPerformer::endPerformance()
{
    auditioned = {};

    chordSize = 0;
    stepNoteCount = 0;
    bassNote = -1;
    nextStepSample = never;
    gateOffSample = never;
    stepEventSample = never;
    soundingRoot.store (-1, std::memory_order_relaxed);
    patternStep.store (-1, std::memory_order_relaxed);
    endProgression();
    publishChord (false);
    forgetKeys();
}

void ChordPerformer::forgetKeys()
{
    for (auto& channel : noteOrder)
        channel.fill (0);
    for (auto& channel : noteCount)
        channel.fill (0);
    for (auto& channel : noteVelocity)
        channel.fill (0.0f);
    sustainDown.fill (false);
    noteCounter = 0;
    // With no root note, a change of settings or of hold finds no chord to rebuild or let go.
    rootNote = -1;
}

bool ChordPerformer::followsHostTempo (const PerformanceSettings& settings, const HostTransport& transport) noexcept
{
    return settings.sync && transport.hasTempo && std::isfinite (transport.tempo);
}

double ChordPerformer::tempoOf (const PerformanceSettings& settings, const HostTransport& transport) noexcept
{
    return followsHostTempo (settings, transport) ? hostTempoOf (transport) : settings.tempo;
}

double ChordPerformer::hostTempoOf (const HostTransport& transport) noexcept
{
    return std::clamp (transport.tempo, lowestHostTempo, highestHostTempo);
}

bool ChordPerformer::beginBlock (const PerformanceSettings& newSettings, const HostTransport& transport)
{
    blockPosition = 0;
    const auto hostsTempo = followsHostTempo (newSettings, transport);
    currentTempo.store (hostsTempo ? hostTempoOf (transport) : newSettings.tempo, std::memory_order_relaxed);
    currentTempoIsTheHosts.store (hostsTempo, std::memory_order_relaxed);
    const auto harmonyChanged = takeSettings (newSettings);

    // Most blocks roll on under the host as the last did, with nothing to move.
    const auto change = hostGrid.follow (transport, sampleRate, sampleClock);
    if (hostGrid.isRunning())
        songTransport = transport;
    // Where the timeline stays as it was and the lock holds as it did, so does a step waiting for it.
    if (nextStepSample != never && (change != HostGrid::Change::none || nextStepOnGrid != stepsOnGrid()))
        followHostGrid (change);
    if (playedProgression.playing)
        followProgression (change);

    // A stop ends the performance, but what sounds fades as after a key release: a cut here
    // would click at every stop of the host.
    const auto stopped = wasPlaying && ! transport.playing;
    if (stopped)
    {
        sink.releaseAllNotes (blockPosition);
        endPerformance();
    }
    wasPlaying = transport.playing;

    if (wasHolding && ! settings.hold && rootNote >= 0
        && noteOrder[(size_t) rootChannel - 1][(size_t) rootNote] == 0
        && ! sustainDown[(size_t) rootChannel - 1])
        resumeHeldChord();
    wasHolding = settings.hold;

    if (harmonyChanged)
        rebuildChord();
    return stopped;
}

void ChordPerformer::changeSettings (const PerformanceSettings& newSettings)
{
    if (takeSettings (newSettings))
        rebuildChord();
}

bool ChordPerformer::takeSettings (const PerformanceSettings& newSettings) noexcept
{
    const auto harmonyChanged = ! harmonyKnown || ! sameHarmony (settings, newSettings);
    settings = newSettings;
    harmonyKnown = true;
    return harmonyChanged;
}

void ChordPerformer::rebuildChord()
{
    if (rootNote < 0)
        return;

    // A progression plays on through a change of how its chords sound: the one playing is built
    // again. Switched on or off, it begins, or gives way to the key's own chord.
    if (playedProgression.playing && progressionPlays())
    {
        releaseChordNotes();
        playProgressionChord (false, 0.0);
    }
    else
    {
        triggerChord (rootNote, chordVelocity);
    }
}

void ChordPerformer::playUntil (int position)
{
    // Most stretches hold no event: the sink plays them whole.
    const auto next = nextEventSample();
    const auto stretch = position - blockPosition;
    if (stretch > 0 && next - sampleClock >= stretch)
    {
        sink.render (blockPosition, stretch);
        sampleClock += stretch;
        blockPosition = position;
        return;
    }

    playEventsUntil (position, next);
}

void ChordPerformer::playEventsUntil (int position, int64_t next)
{
    // Nothing moves the schedule while the sink plays a stretch: the next event is looked for
    // again only once the events due have played, and then at least a sample on.
    while (blockPosition < position)
    {
        if (next <= sampleClock)
        {
            playEventsDue();
            next = std::max (nextEventSample(), sampleClock + 1);
        }

        const auto length = (int) std::min ((int64_t) (position - blockPosition), next - sampleClock);
        sink.render (blockPosition, length);
        sampleClock += length;
        blockPosition += length;
    }
}

void ChordPerformer::playEventsDue()
{
    if (gateOffSample <= sampleClock)
    {
        releaseStepNotes();
        gateOffSample = never;
    }

    // A chord change starts its chord's performance afresh, whatever step was due with it.
    if (nextChangeSample <= sampleClock)
        changeProgressionChord();

    // A step that begins now ends whatever the one before had still to start.
    const auto stepDue = nextStepSample <= sampleClock;
    if (! stepDue && stepEventSample <= sampleClock)
        playStepEvent();

    if (stepDue)
        playStep (false);
}

void ChordPerformer::endBlock (int numSamples)
{
    playUntil (numSamples);
    blockPosition = 0;
}

void ChordPerformer::publishChord (bool sounding) noexcept
{
    lastPlayed.sounding = sounding;
    publishedChord.write (wordsOf (lastPlayed));
}

PlayedChord ChordPerformer::lastChord() const noexcept
{
    return chordOf (publishedChord.read());
}

// Keys are counted, so one pressed twice needs two releases. Notes played while learning are not
// counted and do not show here.
bool ChordPerformer::isKeyDown (int channel, int note) const noexcept
{
    if (channel < 1 || channel > numChannels || note < 0 || note >= numNotes)
        return false;

    return noteCount[(size_t) channel - 1][(size_t) note] != 0;
}
} // namespace nuvel
