#include "engine/Synth.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{

constexpr double benchSampleRate = 48000.0;
constexpr int benchBlockSize = 128;

// Renders blocks of 128 samples at 48 kHz while a number of voices of one engine are held,
// with chorus, delay and reverb all up: the synth's heaviest steady load.
void renderHeldVoices (benchmark::State& state)
{
    const auto engine = static_cast<int> (state.range (0));
    const auto voiceCount = static_cast<int> (state.range (1));

    nuvel::Synth synth;
    synth.prepare (benchSampleRate, benchBlockSize);

    nuvel::SoundSettings settings;
    settings.engine = engine;
    settings.chorus = 0.6f;
    settings.delay = 0.5f;
    settings.reverb = 0.6f;

    for (int i = 0; i < voiceCount; ++i)
        synth.noteOn (36 + i, 0.8f, false);

    std::array<float, benchBlockSize> left {}, right {};

    for (auto _ : state)
    {
        left.fill (0.0f);
        right.fill (0.0f);
        synth.render (left.data(), right.data(), 0, benchBlockSize, settings);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    const auto samples = static_cast<double> (state.iterations()) * benchBlockSize;
    state.counters["perSample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realTime"] = benchmark::Counter (samples / benchSampleRate, benchmark::Counter::kIsRate);
}

BENCHMARK (renderHeldVoices)
    ->ArgNames ({ "engine", "voices" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 8, 16, 48 } })
    ->Unit (benchmark::kMicrosecond);

} // namespace
