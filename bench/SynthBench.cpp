#include "engine/Synth.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{

constexpr double benchSampleRate = 48000.0;
constexpr int benchBlockSize = 128;
constexpr int blocksPerSecond = static_cast<int> (benchSampleRate) / benchBlockSize;

using Block = std::array<float, benchBlockSize>;

void renderBlock (nuvel::Synth& synth, Block& left, Block& right, const nuvel::SoundSettings& settings)
{
    left.fill (0.0f);
    right.fill (0.0f);
    synth.render (left.data(), right.data(), 0, benchBlockSize, settings);
    benchmark::DoNotOptimize (left.data());
    benchmark::DoNotOptimize (right.data());
    benchmark::ClobberMemory();
}

void countSamples (benchmark::State& state, double samples)
{
    state.counters["perSample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realTime"] = benchmark::Counter (samples / benchSampleRate, benchmark::Counter::kIsRate);
}

// The sound controls at the plug-in's own parameter defaults.
nuvel::SoundSettings defaultSound (int engine)
{
    nuvel::SoundSettings settings;
    settings.engine = engine;
    settings.attack = 0.035f;
    settings.release = 1.6f;
    settings.tone = 0.48f;
    settings.colour = 0.34f;
    settings.chorus = 0.32f;
    settings.delay = 0.12f;
    settings.reverb = 0.3f;
    settings.bassLevel = 0.45f;
    settings.volume = -9.0f;
    return settings;
}

// Renders blocks of 128 samples at 48 kHz while a number of voices of one engine are held,
// with chorus, delay and reverb all up: the synth's heaviest steady load.
void renderHeldVoicesWith (benchmark::State& state, bool wideVectors)
{
    const auto engine = static_cast<int> (state.range (0));
    const auto voiceCount = static_cast<int> (state.range (1));

    nuvel::Synth synth;
    synth.prepare (benchSampleRate, benchBlockSize);
    synth.shortcuts.wideVectors = wideVectors;

    nuvel::SoundSettings settings;
    settings.engine = engine;
    settings.chorus = 0.6f;
    settings.delay = 0.5f;
    settings.reverb = 0.6f;

    for (int i = 0; i < voiceCount; ++i)
        synth.noteOn (36 + i, 0.8f, false);

    Block left {}, right {};

    for (auto _ : state)
        renderBlock (synth, left, right, settings);

    countSamples (state, static_cast<double> (state.iterations()) * benchBlockSize);
}

void renderHeldVoices (benchmark::State& state) { renderHeldVoicesWith (state, true); }

// The same on the baseline x86-64 path, four voices side by side, as on a processor without AVX2.
void renderHeldVoicesFourLanes (benchmark::State& state) { renderHeldVoicesWith (state, false); }

BENCHMARK (renderHeldVoices)
    ->ArgNames ({ "engine", "voices" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 8, 16, 48 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (renderHeldVoicesFourLanes)
    ->ArgNames ({ "engine", "voices" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 48 } })
    ->Unit (benchmark::kMicrosecond);

// Ordinary playing: a five-note chord and its bass note held for a second, then released and
// left to ring for three seconds, block by block at the default sound. One iteration is one
// such four-second phrase; the effect tails of one phrase run on into the next.
void renderChordPhraseWith (benchmark::State& state, bool wideVectors)
{
    const auto engine = static_cast<int> (state.range (0));
    constexpr std::array<int, 5> chord { 60, 64, 67, 71, 74 };
    constexpr int bass = 36;

    nuvel::Synth synth;
    synth.prepare (benchSampleRate, benchBlockSize);
    synth.shortcuts.wideVectors = wideVectors;
    const nuvel::SoundSettings settings = defaultSound (engine);
    Block left {}, right {};

    for (auto _ : state)
    {
        for (int note : chord)
            synth.noteOn (note, 0.8f, false);
        synth.noteOn (bass, 0.8f, true);

        for (int block = 0; block < blocksPerSecond; ++block)
            renderBlock (synth, left, right, settings);

        for (int note : chord)
            synth.noteOn (note, 0.0f, false);
        synth.noteOn (bass, 0.0f, true);

        for (int block = 0; block < 3 * blocksPerSecond; ++block)
            renderBlock (synth, left, right, settings);
    }

    countSamples (state, static_cast<double> (state.iterations()) * 4 * blocksPerSecond * benchBlockSize);
}

void renderChordPhrase (benchmark::State& state) { renderChordPhraseWith (state, true); }
void renderChordPhraseFourLanes (benchmark::State& state) { renderChordPhraseWith (state, false); }

BENCHMARK (renderChordPhrase)->ArgName ("engine")->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
BENCHMARK (renderChordPhraseFourLanes)->ArgName ("engine")->DenseRange (0, 2)->Unit (benchmark::kMillisecond);

// An idle instance at the default sound: no notes, every tail gone, the settings at rest.
void renderIdle (benchmark::State& state)
{
    nuvel::Synth synth;
    synth.prepare (benchSampleRate, benchBlockSize);
    const nuvel::SoundSettings settings = defaultSound (0);
    Block left {}, right {};

    for (int block = 0; block < blocksPerSecond; ++block)
        renderBlock (synth, left, right, settings);

    for (auto _ : state)
        renderBlock (synth, left, right, settings);

    countSamples (state, static_cast<double> (state.iterations()) * benchBlockSize);
}

BENCHMARK (renderIdle)->Unit (benchmark::kMicrosecond);

} // namespace
