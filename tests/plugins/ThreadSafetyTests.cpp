#include "AudioThreadScenario.h"
#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The audio thread plays the whole scenario while this (the message) thread loads presets, edits
// bindings, learns, selects extensions, chooses the chord sets the scenario asks for and saves and
// restores the state as fast as it can.
// Built with ThreadSanitizer (`make tsan`) this proves the two threads share only what they
// may; in the ordinary build it is a stress test that must not crash or stall.
TEST (ThreadSafety, MessageThreadWorkWhileTheAudioThreadRenders)
{
    using Map = instruments::ControllerMap;

    NuvelProcessor processor;
    AudioThreadScenario scenario (processor);
    std::atomic<bool> finished { false };

    // What only the message thread may do waits here for it; the audio thread goes on meanwhile.
    std::mutex queueLock;
    std::vector<std::function<void()>> queued;
    const auto runQueued = [&]
    {
        std::vector<std::function<void()>> work;
        {
            const std::lock_guard<std::mutex> lock (queueLock);
            work.swap (queued);
        }
        for (const auto& item : work)
            item();
    };

    std::thread audio ([&]
    {
        scenario.run ([] (const auto& processBlock) { processBlock(); },
                      [] (const auto& hostParameterChange) { hostParameterChange(); },
                      [&] (const auto& messageThreadWork)
                      {
                          const std::lock_guard<std::mutex> lock (queueLock);
                          queued.push_back (messageThreadWork);
                      });
        finished.store (true);
    });

    auto rounds = 0;
    juce::MemoryBlock state;
    while (! finished.load())
    {
        runQueued();
        processor.loadPreset (rounds % 12);
        processor.selectExtension (rounds % 4);
        processor.controllerMap.setBinding (2, { Map::note, 1 + rounds % 16, 40 + rounds % 40, 0, true });
        processor.controllerMap.beginLearn (8 + rounds % 8);
        processor.controllerMap.cancelLearn();
        processor.controllerMap.clearBinding (2);
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        processor.getChordDescription();
        processor.keyboardState.noteOn (1, 60 + rounds % 12, 0.7f);
        processor.keyboardState.noteOff (1, 60 + rounds % 12, 0.0f);
        ++rounds;
    }

    audio.join();
    runQueued();
    EXPECT_GT (rounds, 0);
}

namespace
{
std::vector<uint32_t> bindingWords (const instruments::ControllerMap& map)
{
    std::vector<uint32_t> words;
    for (int slot = 0; slot < instruments::ControllerMap::numSlots; ++slot)
        words.push_back (instruments::ControllerMap::pack (map.binding (slot)));
    return words;
}

struct SavedProject
{
    juce::MemoryBlock state;
    std::vector<uint32_t> map;
};

/** A project whose harmony settings, legacy controller settings and controller map all differ
    from the other one's, so that a half-applied load shows in the chord or in the map. */
SavedProject makeProject (bool first)
{
    using Map = instruments::ControllerMap;
    NuvelProcessor source;
    setParameter (source, "chord", first ? 1.0f : 3.0f);
    setParameter (source, "mode", first ? 2.0f : 0.0f);
    setParameter (source, "inversion", first ? 0.0f : 1.0f);
    setParameter (source, "padEnabled", first ? 1.0f : 0.0f);
    setParameter (source, "knobEnabled", first ? 0.0f : 1.0f);
    setParameter (source, "padChannel", first ? 5.0f : 11.0f);
    setParameter (source, "knobChannel", first ? 3.0f : 7.0f);
    juce::MemoryBlock ignored;
    source.getStateInformation (ignored); // takes the legacy settings into the map, so the edit below is the last change

    if (first)
        source.controllerMap.setBinding (2, { Map::note, 3, 50, 0, true });
    else
        source.controllerMap.selectAkai();

    SavedProject project;
    source.getStateInformation (project.state);
    project.map = bindingWords (source.controllerMap);
    return project;
}
} // namespace

// Hosts load presets and states on the message thread while the audio thread keeps rendering.
// No block may build a chord from half-loaded settings, and the legacy bridge must never write
// over the controller map a state brings.
TEST (ThreadSafety, LoadsWhileTheAudioThreadRendersNeverHalfApply)
{
    constexpr int blockSize = 64;
    const SavedProject projects[] { makeProject (true), makeProject (false) };

    NuvelProcessor processor;
    processor.setPlayConfigDetails (0, 2, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    // Odd while the message thread is inside a load.
    std::atomic<int> loadPhase { 0 };
    std::atomic<int> blocks { 0 };
    std::atomic<int> chordsStartedDuringLoads { 0 };
    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (1024);

        while (! stop.load())
        {
            const auto phaseBefore = loadPhase.load();
            midi.clear();
            processor.processBlock (buffer, midi);
            const auto phaseAfter = loadPhase.load();

            // A voice younger than the block started in it.
            if (phaseBefore % 2 == 1 && phaseBefore == phaseAfter)
                for (const auto& voice : ProcessorProbe::synth (processor).voices)
                    if (voice.active && voice.age <= (uint64_t) blockSize)
                        ++chordsStartedDuringLoads;

            ++blocks;
        }
    });

    // False when the audio thread has not played the blocks within 10 s: the checks that follow
    // would then see nothing.
    const auto waitForBlocks = [&] (int count)
    {
        const auto target = blocks.load() + count;
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (blocks.load() < target && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::yield();
        return blocks.load() >= target;
    };

    auto mapsLost = 0;
    auto starved = false;
    for (int round = 0; round < 300 && ! starved; ++round)
    {
        // A chord sounds when the load begins.
        processor.keyboardState.noteOn (1, 60 + round % 12, 0.8f);
        starved = ! waitForBlocks (2);

        const auto& project = projects[round % 2];
        ++loadPhase;
        if (round % 3 == 2)
            processor.loadPreset (round % 12);
        else
            processor.setStateInformation (project.state.getData(), (int) project.state.getSize());
        ++loadPhase;

        starved = starved || ! waitForBlocks (3);
        if (round % 3 != 2 && bindingWords (processor.controllerMap) != project.map)
            ++mapsLost;

        processor.keyboardState.noteOff (1, 60 + round % 12, 0.0f);
    }

    stop.store (true);
    audio.join();

    ASSERT_FALSE (starved) << "the audio thread played none of the blocks a check needs within 10 s";
    EXPECT_EQ (mapsLost, 0) << "restored controller maps written over by the legacy bridge";
    EXPECT_EQ (chordsStartedDuringLoads.load(), 0) << "voices started by blocks inside a load";
}
