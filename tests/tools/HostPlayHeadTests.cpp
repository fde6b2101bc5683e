#include "ControllerMapTestSupport.h"
#include "plugins/NuvelProcessor.h"
#include "render/HostPlayHead.h"

#include <gtest/gtest.h>

// The play head nuvel-render plays under with --host-tempo: the host's grid counted from quarter
// note 0 at the render's first sample, in bars of 4/4, as the instrument reads it.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr juce::int64 samplesPerQuarterNote = 24000; // at 120 bpm
} // namespace

TEST (RenderPlayHead, RunsFromQuarterNoteZeroAtTheFirstSampleInBarsOfFourFour)
{
    struct Case
    {
        juce::int64 sample;
        double quarterNotes;
        double barStart;
    };

    const Case cases[] {
        { 0, 0.0, 0.0 },
        { samplesPerQuarterNote / 2, 0.5, 0.0 },
        { 4 * samplesPerQuarterNote - 1, (4.0 * samplesPerQuarterNote - 1) / samplesPerQuarterNote, 0.0 },
        { 4 * samplesPerQuarterNote, 4.0, 4.0 },
        { 9 * samplesPerQuarterNote / 2, 4.5, 4.0 },
        { 20 * samplesPerQuarterNote, 20.0, 20.0 },
    };

    render::HostPlayHead head (120.0, true, sampleRate);
    for (const auto& c : cases)
    {
        head.moveTo (c.sample);
        const auto position = head.getPosition();
        ASSERT_TRUE (position.hasValue());
        EXPECT_TRUE (position->getIsPlaying());
        EXPECT_EQ (position->getBpm(), 120.0);
        EXPECT_EQ (position->getTimeSignature(), juce::AudioPlayHead::TimeSignature {}) << "4/4";
        EXPECT_EQ (position->getTimeInSamples(), c.sample);
        EXPECT_DOUBLE_EQ (*position->getPpqPosition(), c.quarterNotes) << c.sample;
        EXPECT_EQ (*position->getPpqPositionOfLastBarStart(), c.barStart) << c.sample;
    }

    // A transport that stands stays at the start.
    render::HostPlayHead standing (96.0, false, sampleRate);
    standing.moveTo (4 * samplesPerQuarterNote);
    const auto position = standing.getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_FALSE (position->getIsPlaying());
    EXPECT_EQ (*position->getPpqPosition(), 0.0);
    EXPECT_EQ (*position->getPpqPositionOfLastBarStart(), 0.0);
}

TEST (RenderPlayHead, GivesTheInstrumentTheHostsGrid)
{
    // A chord struck on beat three of the second bar and kept as a take: on the host's time line
    // the take begins at that bar's line, two quarter notes before its first note.
    controllerTests::TemporaryFolder folder;
    NuvelProcessor processor { folder.file ("default.json") };
    render::HostPlayHead head (120.0, true, sampleRate);
    processor.setPlayHead (&head);
    constexpr int blockSize = 512;
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto strike = 6 * samplesPerQuarterNote, release = 8 * samplesPerQuarterNote;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (juce::int64 done = 0; done < 10 * samplesPerQuarterNote; done += blockSize)
    {
        midi.clear();
        for (const auto& [at, message] : { std::pair { strike, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                                           std::pair { release, juce::MidiMessage::noteOff (1, 60) } })
            if (at >= done && at < done + blockSize)
                midi.addEvent (message, (int) (at - done));

        head.moveTo (done);
        processor.processBlock (block, midi);
    }
    processor.setPlayHead (nullptr);

    ASSERT_EQ (processor.collectTakes().takes().size(), 1u);
    const auto clip = processor.clipOfTake (0);
    const auto firstNote = std::find_if (clip.events.begin(), clip.events.end(), [] (const auto& event) { return (event.status & 0xf0) == 0x90; });
    ASSERT_NE (firstNote, clip.events.end());
    EXPECT_EQ (firstNote->tick, 2 * nuvel::Clip::ticksPerQuarterNote);
}
