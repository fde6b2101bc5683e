#include "performer/ChordPerformer.h"

#include <benchmark/benchmark.h>

// The step scheduler alone, into a sink that only counts: what the performer costs a block of
// 128 samples at 48 kHz when it plays a held chord of eight notes as an arpeggio of sixteenths,
// or by a pattern of 32 sixteenths whose hits strike the whole chord up to four times, strummed.
// The host's transport runs, and with "grid" says where it is. notesPerBlock counts the starts
// and stops the sink was given.

namespace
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
    void releaseAllNotes (int) override {}

    int64_t notes = 0;
};

/** Every key holds a chord of eight notes, spread over two octaves. */
nuvel::ChordSet eightNoteChords()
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
nuvel::Pattern busiestPattern()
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

class Session
{
public:
    explicit Session (bool onTheGrid)
    {
        performer.prepare (sampleRate);
        settings.customChords = true;
        settings.chordSet = &chords;
        settings.bass = false;
        settings.rate = 3;
        settings.sync = false;
        transport.playing = true;
        transport.hasTempo = true;
        transport.tempo = 120.0;
        transport.hasPosition = onTheGrid;
    }

    void play()
    {
        performer.beginBlock (settings, transport);

        if (block++ == 0)
        {
            const uint8_t on[] { 0x90, 48, 100 };
            performer.handleMessage (on, 3);
        }

        performer.endBlock (blockSize);
        transport.quarterNotes += blockSize / sampleRate * 2.0;
    }

    void report (benchmark::State& state) const
    {
        state.counters["notesPerBlock"] = (double) sink.notes / (double) block;
    }

    nuvel::PerformanceSettings settings;

private:
    CountingSink sink;
    nuvel::ChordPerformer performer { sink };
    nuvel::ChordSet chords = eightNoteChords();
    nuvel::HostTransport transport;
    int64_t block = 0;
};

void arpeggioOfEightNotes (benchmark::State& state)
{
    Session session (state.range (0) != 0);
    session.settings.mode = 2;

    for (auto _ : state)
        session.play();

    session.report (state);
}

void patternOfEightNotes (benchmark::State& state)
{
    Session session (state.range (0) != 0);
    const auto pattern = busiestPattern();
    session.settings.patternOn = true;
    session.settings.pattern = &pattern;
    session.settings.strum = 3.0f; // every note of a strum fits in the shortest repeat

    for (auto _ : state)
        session.play();

    session.report (state);
}
} // namespace

BENCHMARK (arpeggioOfEightNotes)->ArgName ("grid")->Arg (0)->Arg (1);
BENCHMARK (patternOfEightNotes)->ArgName ("grid")->Arg (0)->Arg (1);
