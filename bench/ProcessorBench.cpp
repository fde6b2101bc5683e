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
    processor.chords.selectExtension (1);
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
} // namespace
