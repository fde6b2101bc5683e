/*
 * Plays a long scripted performance through each plug-in's processor and checks that processing a
 * block neither takes nor frees heap memory. A shared helper opens a counting scope around each
 * block, closes it before the test's own bookkeeping, and hands back the totals. The tests also
 * record peaks from block to block, so that a zero count can't come from a scenario that played
 * nothing. The last test allocates on purpose, to show that a zero means no allocation and not a
 * blind counter.
 */
#include "AllocationCounter.h"
#include "AudioThreadScenario.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** Plays the whole scenario, counting every allocation made while a block is processed (and
    nothing the test does between blocks); afterBlock looks at each block's result. */
template <typename Processor>
allocationCounter::Counts allocationsWhilePlaying (Processor& processor, size_t hostMidiBytes, int& blocks,
                                                   const std::function<void (const AudioThreadScenario&)>& afterBlock)
{
    AudioThreadScenario scenario (processor, hostMidiBytes);
    // Clears what earlier tests counted; the scenario is built before this, so its own setup stays
    // out of the totals.
    allocationCounter::reset();
    scenario.run ([&] (const auto& processBlock)
                  {
                      {
                          // The inner braces end the scope before afterBlock runs, so what the
                          // checks allocate isn't charged to the block.
                          allocationCounter::Scope counting;
                          processBlock();
                      }
                      ++blocks;
                      afterBlock (scenario);
                  },
                  [] (const auto& messageThreadWork) { messageThreadWork(); });
    return allocationCounter::counts();
}
} // namespace

TEST (RealtimeSafety, TheAudioThreadNeverAllocates)
{
    NuvelProcessor processor;
    auto blocks = 0;
    auto loudest = 0.0f;
    auto deepestStep = -1;
    auto deepestChord = -1;
    const auto counts = allocationsWhilePlaying (processor, 8192, blocks, [&] (const AudioThreadScenario&)
    {
        loudest = std::max (loudest, processor.outputLevel.load());
        // The peaks start at -1, below any step or chord index, and are read after each block
        // because a later block may have moved on.
        deepestStep = std::max (deepestStep, processor.performer.patternStep.load());
        deepestChord = std::max (deepestChord, processor.performer.progressionChord.load());
    });

    EXPECT_GT (blocks, 1000);
    EXPECT_GT (loudest, 0.01f) << "the scenario must actually play";
    EXPECT_GT (deepestStep, 4) << "and play its patterns";
    EXPECT_GT (deepestChord, 1) << "and its progressions, chord after chord";
    EXPECT_FALSE (processor.collectTakes().takes().empty()) << "the capture must have kept what was played";
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.deallocations, 0u);
}

TEST (RealtimeSafety, NuvelChordsNeverAllocatesNotEvenForItsOutput)
{
    // A host that reserved almost nothing in its MIDI buffer: the output still never grows.
    NuvelChordsProcessor processor;
    auto blocks = 0;
    auto busiest = 0;
    auto deepestStep = -1;
    auto deepestChord = -1;
    const auto counts = allocationsWhilePlaying (processor, 64, blocks, [&] (const AudioThreadScenario& scenario)
    {
        // Events in one block's output, not a running total: the check below needs a single block
        // with at least 21.
        busiest = std::max (busiest, scenario.output().getNumEvents());
        deepestStep = std::max (deepestStep, processor.performer.patternStep.load());
        deepestChord = std::max (deepestChord, processor.performer.progressionChord.load());
    });

    EXPECT_GT (blocks, 1000);
    EXPECT_GT (busiest, 20) << "the scenario must actually send notes";
    EXPECT_GT (deepestStep, 4) << "and play its patterns";
    EXPECT_GT (deepestChord, 1) << "and its progressions, chord after chord";
    EXPECT_FALSE (processor.collectTakes().takes().empty()) << "the capture must have kept what was sent";
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (counts.deallocations, 0u);
}

TEST (RealtimeSafety, TheCounterSeesEveryKindOfAllocation)
{
    allocationCounter::reset();
    {
        // Declared before the string, so destroyed after it: the string's release still falls
        // inside the scope and shows up as a deallocation.
        allocationCounter::Scope counting;
        // A string built at run time: an allocation no compiler can elide.
        const juce::String text = juce::String (juce::Random().nextInt (10)) + " allocated on purpose to prove the counter";
        EXPECT_TRUE (text.isNotEmpty());
    }
    // A copy to compare with: the counter isn't reset before the heap block, whose one allocation
    // and one release are checked as a difference of 1.
    const auto afterString = allocationCounter::counts();
    EXPECT_GT (afterString.allocations, 0u);
    EXPECT_GT (afterString.deallocations, 0u);

    {
        // The framework's own heap blocks bypass operator new.
        allocationCounter::Scope counting;
        // 1000 to 1009 floats, a size known only at run time.
        juce::HeapBlock<float> block ((size_t) 1000 + (size_t) juce::Random().nextInt (10));
        EXPECT_NE (block.get(), nullptr);
    }
#if ! (defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__))
    // Left out under the thread and address sanitizers, which put their own malloc and free in
    // place.
    EXPECT_EQ (allocationCounter::counts().allocations, afterString.allocations + 1);
    EXPECT_EQ (allocationCounter::counts().deallocations, afterString.deallocations + 1);
#endif
}
