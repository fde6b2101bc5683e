#pragma once

// A phrase of roots played through either plug-in, and a digest of what came out: Nuvel's samples
// or Nuvel Chords' MIDI. Two renders that give the same digest agree to the bit, so a digest
// written down once shows that a saved project or a program still plays exactly as it did.

#include "OfflineDriver.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

namespace phraseDigest
{
/** FNV-1a over values' bits. */
template <typename Value>
uint64_t digestOf (const Value* values, size_t count, uint64_t hash = 0xcbf29ce484222325ull)
{
    const auto* bytes = reinterpret_cast<const uint8_t*> (values);
    for (size_t i = 0; i < count * sizeof (Value); ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

// Roots between and on a scale's notes, each struck every 12000 samples and held for 9000, in
// blocks of 256 at 48 kHz, then a second of tails.
inline constexpr int phrase[] { 50, 52, 55, 57, 59, 61, 62, 66, 69, 71, 73, 74 };
inline constexpr int blockSize = 256;
inline constexpr int64_t strikeEvery = 12000, holdFor = 9000;
inline constexpr int64_t length = strikeEvery * (int64_t) std::size (phrase) + 48000;

/** Nuvel's two channels of the phrase. The head, when given, stays in place for the render. */
inline uint64_t nuvelDigest (NuvelProcessor& nuvel, FakePlayHead* head = nullptr)
{
    OfflineDriver driver (nuvel, 48000.0, blockSize);
    driver.usePlayHead (head);
    for (size_t i = 0; i < std::size (phrase); ++i)
    {
        driver.noteOn ((int64_t) i * strikeEvery, phrase[i]);
        driver.noteOff ((int64_t) i * strikeEvery + holdFor, phrase[i]);
    }
    const auto audio = driver.render (length);
    driver.usePlayHead (nullptr);

    const auto hash = digestOf (audio.getReadPointer (0), (size_t) audio.getNumSamples());
    return digestOf (audio.getReadPointer (1), (size_t) audio.getNumSamples(), hash);
}

/** Every message Nuvel Chords sends for the phrase: its sample, status, key and velocity. */
inline uint64_t chordsDigest (NuvelChordsProcessor& chords, FakePlayHead* head = nullptr)
{
    chords.setPlayConfigDetails (0, 0, 48000.0, blockSize);
    chords.prepareToPlay (48000.0, blockSize);
    chords.setPlayHead (head);

    juce::AudioBuffer<float> none (0, blockSize);
    std::vector<std::array<int64_t, 4>> sent;
    for (int64_t block = 0; block * blockSize < length; ++block)
    {
        juce::MidiBuffer midi;
        for (size_t i = 0; i < std::size (phrase); ++i)
        {
            if (const auto on = (int64_t) i * strikeEvery - block * blockSize; on >= 0 && on < blockSize)
                midi.addEvent (juce::MidiMessage::noteOn (1, phrase[i], (juce::uint8) 100), (int) on);
            if (const auto off = (int64_t) i * strikeEvery + holdFor - block * blockSize; off >= 0 && off < blockSize)
                midi.addEvent (juce::MidiMessage::noteOff (1, phrase[i]), (int) off);
        }
        chords.processBlock (none, midi);
        for (const auto event : midi)
            sent.push_back ({ block * blockSize + event.samplePosition, event.data[0], event.data[1], event.numBytes > 2 ? event.data[2] : 0 });
    }
    chords.setPlayHead (nullptr);

    return digestOf (sent.data(), sent.size());
}
} // namespace phraseDigest
