#include "plugins/NuvelProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace
{
constexpr double benchSampleRate = 48000.0;

void setParameter (NuvelProcessor& processor, const char* id, float realValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
}

// The whole block callback with the largest chord the instrument builds (a triad and one
// extension) plus its bass note, in one performance mode, at one block size. Rate 1/16 and a
// long release keep the step scheduler busy and the released voices ringing.
void processBlock (benchmark::State& state)
{
    const auto mode = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));

    // A startup default that does not exist: the user's own controller setup stays out of it.
    NuvelProcessor processor { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-bench", ".json") };
    setParameter (processor, "mode", (float) mode);
    setParameter (processor, "rate", 3.0f);
    setParameter (processor, "release", 3.0f);
    setParameter (processor, "sync", 0.0f);
    processor.selectExtension (1);
    processor.setPlayConfigDetails (0, 2, benchSampleRate, blockSize);
    processor.prepareToPlay (benchSampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);

    // Let the pattern and the release tails build up before measuring.
    for (int i = 0; i < (int) (benchSampleRate / blockSize); ++i)
        processor.processBlock (buffer, midi);

    double worstSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        worstSeconds = std::max (worstSeconds, elapsed);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto blockSeconds = blockSize / benchSampleRate;
    const auto samples = static_cast<double> (state.iterations()) * blockSize;
    state.counters["realTime"] = benchmark::Counter (samples / benchSampleRate, benchmark::Counter::kIsRate);
    state.counters["worstOfBlock"] = worstSeconds / blockSeconds;
}

BENCHMARK (processBlock)
    ->ArgNames ({ "mode", "frames" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 32, 128, 512 } })
    ->Unit (benchmark::kMicrosecond);

// What a player does, as a host runs it: 48 kHz, blocks of 128, the parameters at their
// defaults unless said. Each iteration is one block; a key's events come at its block's start.
class Session
{
public:
    static constexpr int blockSize = 128;
    static constexpr int blocksPerSecond = (int) benchSampleRate / blockSize;

    Session()
    {
        processor.setPlayConfigDetails (0, 2, benchSampleRate, blockSize);
        processor.prepareToPlay (benchSampleRate, blockSize);
        midi.ensureSize (1024);
    }

    void play (std::initializer_list<juce::MidiMessage> events = {})
    {
        midi.clear();
        for (const auto& event : events)
            midi.addEvent (event, 0);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    void report (benchmark::State& state) const
    {
        const auto samples = static_cast<double> (state.iterations()) * blockSize;
        state.counters["realTime"] = benchmark::Counter (samples / benchSampleRate, benchmark::Counter::kIsRate);
    }

    NuvelProcessor processor { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-bench", ".json") };

private:
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
};

// An instance loaded in a project and not played: no note, no tail.
void idleInstance (benchmark::State& state)
{
    Session session;
    for (int i = 0; i < Session::blocksPerSecond; ++i)
        session.play();

    for (auto _ : state)
        session.play();

    session.report (state);
}

// One key at a time, a new chord every half second: four notes (a triad and the default ninth)
// and the bass, in Chord mode, with their release tails and the default effects.
void oneChordAtATime (benchmark::State& state)
{
    Session session;
    constexpr int roots[] { 60, 57, 53, 55 };
    constexpr int blocksPerChord = Session::blocksPerSecond / 2;
    int block = 0, chord = 0;

    const auto step = [&]
    {
        if (block++ % blocksPerChord != 0)
            return session.play();

        const auto previous = roots[(size_t) (chord + 3) % 4];
        const auto next = roots[(size_t) chord++ % 4];
        session.play ({ juce::MidiMessage::noteOff (1, previous), juce::MidiMessage::noteOn (1, next, (juce::uint8) 100) });
    };

    for (int i = 0; i < 4 * Session::blocksPerSecond; ++i)
        step();

    for (auto _ : state)
        step();

    session.report (state);
}

// Every voice of the pool busy: an arpeggio of sixteenths at 240 BPM with a six-second release.
void everyVoiceBusy (benchmark::State& state)
{
    Session session;
    setParameter (session.processor, "mode", 2.0f);
    setParameter (session.processor, "rate", 3.0f);
    setParameter (session.processor, "sync", 0.0f);
    setParameter (session.processor, "tempo", 240.0f);
    setParameter (session.processor, "release", 6.0f);
    session.play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });

    for (int i = 0; i < 6 * Session::blocksPerSecond; ++i)
        session.play();

    for (auto _ : state)
        session.play();

    session.report (state);
}

// The minute after one chord, at a tempo: the chord of the oneChordAtATime session held for half a
// second, then its release, the effects' tails and the silence after them. Each iteration starts
// from a freshly prepared instance.
void minuteAfterOneChord (benchmark::State& state)
{
    Session session;
    setParameter (session.processor, "sync", 0.0f);
    setParameter (session.processor, "tempo", (float) state.range (0));

    for (auto _ : state)
    {
        state.PauseTiming();
        session.processor.prepareToPlay (benchSampleRate, Session::blockSize);
        state.ResumeTiming();

        session.play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
        for (int block = 1; block < Session::blocksPerSecond / 2; ++block)
            session.play();
        session.play ({ juce::MidiMessage::noteOff (1, 60) });
        for (int block = Session::blocksPerSecond / 2 + 1; block < 60 * Session::blocksPerSecond; ++block)
            session.play();
    }

    state.counters["realTime"] = benchmark::Counter (60.0 * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK (idleInstance)->Unit (benchmark::kMicrosecond);
BENCHMARK (oneChordAtATime)->Unit (benchmark::kMicrosecond);
BENCHMARK (everyVoiceBusy)->Unit (benchmark::kMicrosecond);
BENCHMARK (minuteAfterOneChord)->ArgName ("bpm")->Arg (120)->Arg (40)->Unit (benchmark::kMillisecond);
} // namespace
