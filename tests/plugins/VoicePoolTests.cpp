#include "OfflineDriver.h"
#include "ProcessorProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// Played through the whole instrument: a long release at a moderate pace keeps every one of the
// 48 voices busy, and a new chord must still sound whole.

TEST (VoicePool, EveryNoteOfANewChordSoundsWhenEveryVoiceIsBusy)
{
    NuvelProcessor processor { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-pool", ".json") };
    processor.setCurrentProgram (4); // "05  Slow Bloom": a 4.2 s release
    OfflineDriver driver (processor, 48000.0, 256);

    constexpr int quarterSecond = 12000;
    for (int i = 0; i < 16; ++i)
    {
        const auto root = 48 + (i * 7) % 12;
        driver.noteOn (i * quarterSecond, root);
        driver.noteOff ((i + 1) * quarterSecond - 1, root);
    }
    driver.noteOn (16 * quarterSecond, 53); // F3, held
    driver.render (16 * quarterSecond + 1);

    const auto [played, channel] = nuvel::PerformerProbe::playedNotes (processor.performer);
    ASSERT_EQ (played, (std::vector<int> { 29, 53, 57, 60, 67 })) << "the F chord with its ninth, and its bass";

    for (const auto seconds : { 1, 2, 3 })
    {
        driver.render (48000);

        // Each note's held voice, and how loud it is.
        std::map<int, float> level;
        for (const auto& voice : ProcessorProbe::synth (processor).voices)
            if (voice.active && voice.gate)
                level[voice.note] = std::max (level[voice.note], voice.level);

        const auto loudest = std::max_element (level.begin(), level.end(), [] (auto& a, auto& b) { return a.second < b.second; })->second;
        for (const auto note : played)
        {
            ASSERT_EQ (level.count (note), 1u) << "note " << note << " lost its voice after " << seconds << " s";
            EXPECT_GT (level[note], loudest * 0.5f) << "note " << note << " after " << seconds << " s";
        }
    }
}
