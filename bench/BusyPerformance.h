#pragma once

// What the scheduler benchmarks play: eight-note chords, the busiest pattern, the longest
// progression, and a sink that only counts, at 48 kHz in blocks of 128.

#include "performer/ChordSet.h"
#include "performer/NoteSink.h"
#include "performer/Pattern.h"
#include "performer/Progression.h"

#include <cstdint>

namespace busyPerformance
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

class CountingSink : public nuvel::NoteSink
{
public:
    void render (int, int) override {}
    void startNote (int, float, bool, int, int) override { ++notes; }
    void stopNote (int, bool, int, int) override { ++notes; }
    void stopAllNotes (int) override {}

    int64_t notes = 0;
};

/** Every key holds a chord of eight notes, spread over two octaves. */
inline nuvel::ChordSet eightNoteChords()
{
    nuvel::ChordSet set;
    for (int key = 24; key < 100; ++key)
    {
        constexpr int intervals[] { 0, 4, 7, 11, 14, 17, 21, 24 };
        for (int i = 0; i < 8; ++i)
            set.keys[(size_t) key].notes[(size_t) i] = (uint8_t) (key + intervals[i]);
        set.keys[(size_t) key].count = 8;
    }
    return set;
}

/** 32 sixteenths: hits of the whole chord, struck one to four times, strummed up and down, a
    tie and a rest now and then. */
inline nuvel::Pattern busiestPattern()
{
    nuvel::Pattern pattern;
    pattern.rate = nuvel::Pattern::Rate::sixteenth;
    pattern.swing = 58;
    pattern.length = nuvel::Pattern::maxSteps;
    for (int i = 0; i < pattern.length; ++i)
    {
        auto& step = pattern.steps[(size_t) i];
        step.kind = i % 8 == 7 ? nuvel::PatternStep::Kind::tie : i % 16 == 11 ? nuvel::PatternStep::Kind::rest : nuvel::PatternStep::Kind::hit;
        step.ratchet = 1 + i % 4;
        step.strum = (nuvel::PatternStep::Strum) (i % 3);
        step.gate = 0.8f;
    }
    return pattern;
}

/** 32 chords of eight notes over the tonic 48, each of the beats given, a fifth apart round the
    circle. */
inline nuvel::Progression longestProgression (int beats)
{
    nuvel::Progression progression;
    progression.tonic = 48;
    progression.count = nuvel::Progression::maxChords;
    const auto chords = eightNoteChords();
    for (int i = 0; i < progression.count; ++i)
    {
        progression.chords[(size_t) i].chord = chords.keys[(size_t) (36 + i * 7 % 12)];
        progression.chords[(size_t) i].beats = beats;
    }
    return progression;
}
} // namespace busyPerformance
