#include "AudioThreadScenario.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The audio thread plays the whole scenario while this (the message) thread loads presets, edits
// bindings, learns, selects extensions and saves and restores the state as fast as it can.
// Built with ThreadSanitizer (`make tsan`) this proves the two threads share only what they
// may; in the ordinary build it is a stress test that must not crash or stall.
TEST (ThreadSafety, MessageThreadWorkWhileTheAudioThreadRenders)
{
    using Map = instruments::ControllerMap;

    NuvelProcessor processor;
    AudioThreadScenario scenario (processor);
    std::atomic<bool> finished { false };

    std::thread audio ([&]
    {
        scenario.run ([] (const auto& processBlock) { processBlock(); },
                      [] (const auto& hostParameterChange) { hostParameterChange(); });
        finished.store (true);
    });

    auto rounds = 0;
    juce::MemoryBlock state;
    while (! finished.load())
    {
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
    EXPECT_GT (rounds, 0);
}
