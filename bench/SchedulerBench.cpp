#include "BusyPerformance.h"
#include "performer/ChordPerformer.h"

#include <benchmark/benchmark.h>

// The step scheduler alone, into a sink that only counts: what the performer costs a block of
// 128 samples at 48 kHz when it plays a held chord of eight notes as an arpeggio of sixteenths,
// or by a pattern of 32 sixteenths whose hits strike the whole chord up to four times, strummed,
// and that pattern playing a progression of 32 eight-note chords, a new one every beat. The
// host's transport runs, and with "grid" says where it is. notesPerBlock counts the starts and
// stops the sink was given.

namespace
{
using namespace busyPerformance;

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

void progressionOfEightNoteChords (benchmark::State& state)
{
    Session session (state.range (0) != 0);
    const auto pattern = busiestPattern();
    const auto progression = longestProgression (1);
    session.settings.patternOn = true;
    session.settings.pattern = &pattern;
    session.settings.strum = 3.0f;
    session.settings.progressionOn = true;
    session.settings.progression = &progression;

    for (auto _ : state)
        session.play();

    session.report (state);
}
} // namespace

BENCHMARK (arpeggioOfEightNotes)->ArgName ("grid")->Arg (0)->Arg (1);
BENCHMARK (patternOfEightNotes)->ArgName ("grid")->Arg (0)->Arg (1);
BENCHMARK (progressionOfEightNoteChords)->ArgName ("grid")->Arg (0)->Arg (1);
