#include "performer/ChordPerformer.h"

#include "performer/Harmony.h"

#include <algorithm>
#include <cmath>

namespace nuvel
{
namespace
{
// Before the first chord, and after every prepare: no notes, so voice leading starts afresh.
constexpr Chord noPreviousChord { {}, 0, 60, 0 };

constexpr double lowestHostTempo = 20.0;
constexpr double highestHostTempo = 400.0;
} // namespace

ChordPerformer::ChordPerformer (NoteSink& notes)
    : sink (notes),
      previousChord (noPreviousChord)
{
}

void ChordPerformer::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    reset();

    wasPlaying = false;
    lastHarmonyFingerprint = 0;
    previousChord = noPreviousChord;
}

void ChordPerformer::reset()
{
    sink.stopAllNotes (blockPosition);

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

void ChordPerformer::readTempo (const HostTransport& transport)
{
    currentTempo = settings.tempo;

    if (settings.sync && transport.hasTempo && std::isfinite (transport.tempo))
        currentTempo = std::clamp (transport.tempo, lowestHostTempo, highestHostTempo);
}

bool ChordPerformer::beginBlock (const PerformanceSettings& newSettings, const HostTransport& transport)
{
    blockPosition = 0;
    settings = newSettings;
    readTempo (transport);

    const auto stopped = wasPlaying && ! transport.playing;
    if (stopped)
        reset();
    wasPlaying = transport.playing;

    if (wasHolding && ! settings.hold && rootNote >= 0
        && noteOrder[(size_t) rootChannel - 1][(size_t) rootNote] == 0
        && ! sustainDown[(size_t) rootChannel - 1])
        resumeHeldChord();
    wasHolding = settings.hold;

    changeSettings (settings);
    return stopped;
}

void ChordPerformer::changeSettings (const PerformanceSettings& newSettings)
{
    settings = newSettings;

    const auto fingerprint = harmonyFingerprint (settings);
    if (fingerprint != lastHarmonyFingerprint && rootNote >= 0)
        triggerChord (rootNote, chordVelocity);
    lastHarmonyFingerprint = fingerprint;
}

void ChordPerformer::playUntil (int position)
{
    auto done = blockPosition;

    while (done < position)
    {
        blockPosition = done;

        if (gateOffSample >= 0 && gateOffSample <= sampleClock)
        {
            releaseStepNotes();
            gateOffSample = -1;
        }

        if (nextStepSample >= 0 && nextStepSample <= sampleClock)
            playStep();

        auto length = (int64_t) (position - done);
        if (gateOffSample >= 0)
            length = std::min (length, std::max ((int64_t) 1, gateOffSample - sampleClock));
        if (nextStepSample >= 0)
            length = std::min (length, std::max ((int64_t) 1, nextStepSample - sampleClock));

        sink.render (done, (int) length);
        sampleClock += length;
        done += (int) length;
    }

    blockPosition = std::max (blockPosition, position);
}

void ChordPerformer::endBlock (int numSamples)
{
    playUntil (numSamples);
    blockPosition = 0;
}

bool ChordPerformer::isKeyDown (int channel, int note) const noexcept
{
    if (channel < 1 || channel > numChannels || note < 0 || note >= numNotes)
        return false;

    return noteCount[(size_t) channel - 1][(size_t) note] != 0;
}
} // namespace nuvel
