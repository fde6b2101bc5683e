/*
 * Carries the editor's chord requests to the performer. A changed chord set is published whole
 * through the exchange, while learning and auditions are left in atomics that the next block
 * empties and acts on. Each atomic holds one request, so a newer one replaces one not yet taken.
 */
#include "chords/PluginCore.h"

void PluginCore::setChordSet (const nuvel::ChordSet& set, const juce::String& name)
{
    setName = name;
    chordSets.publish (set);
}

void PluginCore::setLearnedChord (int key, const nuvel::LearnedChord& chord)
{
    if (key < 0 || key >= nuvel::ChordSet::numKeys)
        return;

    // Edits a copy and publishes it whole, so the set last published is not changed in place.
    auto set = chordSets.newest();
    set.keys[(size_t) key] = chord;
    chordSets.publish (set);
}

void PluginCore::requestLearning (bool learn)
{
    learningRequest.store (learn ? 1 : 0);
}

namespace
{
// An audition asked for, as one word: none (noAudition), a stop, a key of the chord set, or a chord of its
// own: its count and its notes, seven bits each, under a bit of its own.
constexpr uint64_t auditionStop = 1;
constexpr uint64_t firstKeyWord = 2;
constexpr uint64_t chordWordBit = uint64_t { 1 } << 63;
// Eight notes need 4 + 8 * 7 = 60 bits, which stays below the chord bit at 63; a ninth would reach
// it.
constexpr int bitsOfCount = 4, bitsOfNote = 7;
constexpr uint64_t countMask = (1 << bitsOfCount) - 1, noteMask = (1 << bitsOfNote) - 1;

uint64_t wordOf (const nuvel::LearnedChord& chord)
{
    const auto count = juce::jlimit (0, nuvel::LearnedChord::maxNotes, chord.count);
    // Notes 60 and 64 give 2 + (60 << 4) + (64 << 11) = 132034 under the chord bit.
    auto word = chordWordBit | (uint64_t) count;
    for (int i = 0; i < count; ++i)
        word |= (chord.notes[(size_t) i] & noteMask) << (bitsOfCount + bitsOfNote * i);
    return word;
}

nuvel::LearnedChord chordOfWord (uint64_t word) noexcept
{
    nuvel::LearnedChord chord;
    chord.count = juce::jmin ((int) (word & countMask), nuvel::LearnedChord::maxNotes);
    for (int i = 0; i < chord.count; ++i)
        chord.notes[(size_t) i] = (uint8_t) ((word >> (bitsOfCount + bitsOfNote * i)) & noteMask);
    return chord;
}
} // namespace

void PluginCore::requestAudition (int key)
{
    // Key 0 becomes 2, as 0 and 1 mean no request and stop; a key past the last plays the last.
    auditionRequest.store (key < 0 ? auditionStop : firstKeyWord + (uint64_t) juce::jmin (key, nuvel::ChordSet::numKeys - 1));
}

void PluginCore::requestAudition (const nuvel::LearnedChord& chord)
{
    auditionRequest.store (wordOf (chord));
}

nuvel::PerformanceSettings PluginCore::blockSettings (nuvel::PerformanceSettings settings) const noexcept
{
    settings.chordSet = blockChordSet;
    settings.pattern = blockPattern;
    settings.progression = blockProgression;
    return settings;
}

void PluginCore::handleChordRequests()
{
    // The exchange empties the slot as it reads it, so a request is carried out once.
    if (const auto learn = learningRequest.exchange (noRequest); learn != noRequest)
    {
        if (learn == 1)
            performer.startLearning();
        else
            performer.stopLearning();
    }

    // The chord bit is tested first because a chord's word is also larger than firstKeyWord.
    if (const auto word = auditionRequest.exchange (noAudition); (word & chordWordBit) != 0)
        performer.startAudition (chordOfWord (word));
    else if (word >= firstKeyWord)
        performer.startAudition ((int) (word - firstKeyWord));
    else if (word == auditionStop)
        performer.stopAudition();
}
