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
    publishChord (false);
}

double ChordPerformer::tempoOf (const PerformanceSettings& settings, const HostTransport& transport) noexcept
{
    if (settings.sync && transport.hasTempo && std::isfinite (transport.tempo))
        return std::clamp (transport.tempo, lowestHostTempo, highestHostTempo);

    return settings.tempo;
}

bool ChordPerformer::beginBlock (const PerformanceSettings& newSettings, const HostTransport& transport)
{
    blockPosition = 0;
    settings = newSettings;
    currentTempo.store (tempoOf (settings, transport), std::memory_order_relaxed);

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

void ChordPerformer::publishChord (bool sounding) noexcept
{
    constexpr uint64_t soundingBit = (uint64_t) 1 << 24;

    if (sounding)
    {
        lastChordWords = {};
        for (int i = 0; i < chordSize; ++i)
            lastChordWords[(size_t) i / 8] |= (uint64_t) (uint8_t) chordNotes[(size_t) i] << (8 * (i % 8));

        uint32_t velocityBits = 0;
        std::memcpy (&velocityBits, &chordVelocity, sizeof velocityBits);
        lastChordWords[2] = (uint64_t) (uint8_t) chordSize | (uint64_t) (uint8_t) (bassNote + 1) << 8
                          | (uint64_t) (uint8_t) chordChannel << 16 | (uint64_t) velocityBits << 32;
    }

    lastChordWords[2] = (lastChordWords[2] & ~soundingBit) | (sounding ? soundingBit : 0);

    const auto version = publishedVersion.load (std::memory_order_relaxed);
    publishedVersion.store (version + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    for (size_t i = 0; i < lastChordWords.size(); ++i)
        publishedChord[i].store (lastChordWords[i], std::memory_order_relaxed);
    publishedVersion.store (version + 2, std::memory_order_release);
}

PlayedChord ChordPerformer::lastChord() const noexcept
{
    std::array<uint64_t, 3> words {};

    for (;;)
    {
        const auto version = publishedVersion.load (std::memory_order_acquire);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = publishedChord[i].load (std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_acquire);

        if (version % 2 == 0 && publishedVersion.load (std::memory_order_relaxed) == version)
            break;
    }

    PlayedChord chord;
    chord.count = std::min ((int) (uint8_t) words[2], Chord::maxNotes);
    chord.bass = (int) (uint8_t) (words[2] >> 8) - 1;
    chord.channel = std::max (1, (int) (uint8_t) (words[2] >> 16));
    chord.sounding = ((words[2] >> 24) & 1) != 0;
    const auto velocityBits = (uint32_t) (words[2] >> 32);
    std::memcpy (&chord.velocity, &velocityBits, sizeof velocityBits);

    for (int i = 0; i < chord.count; ++i)
        chord.notes[(size_t) i] = (int) (uint8_t) (words[(size_t) i / 8] >> (8 * (i % 8)));

    return chord;
}

bool ChordPerformer::isKeyDown (int channel, int note) const noexcept
{
    if (channel < 1 || channel > numChannels || note < 0 || note >= numNotes)
        return false;

    return noteCount[(size_t) channel - 1][(size_t) note] != 0;
}
} // namespace nuvel
