/*
 * Plays MIDI into a NuvelProcessor, block by block, and compares what it leaves behind with exact
 * expected values. Control takes one of two paths: the processBlock helper makes a single bare
 * host callback, which needs prepareToPlay first, while an OfflineDriver queues events by sample
 * and returns the rendered audio. Results are read from the audio, from the MIDI buffer handed
 * back, or from inside the processor through ProcessorProbe, where a root note of -1 means no
 * chord is being played. Each test makes its own processor, so no keys, voices or parameters carry
 * over from one to the next.
 */
#include "OfflineDriver.h"
#include "ProcessorProbe.h"
#include "TestParameters.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
// A disabled input adds no bus at all, so layout (none, stereo) has an empty input list, not a
// list holding one disabled bus.
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout result;
    if (! input.isDisabled())
        result.inputBuses.add (input);
    result.outputBuses.add (output);
    return result;
}

// Makes one callback on a scratch audio buffer that is thrown away, so callers can check state but
// not sound. The MIDI buffer is taken by reference because what the processor leaves in it is part
// of what they check.
void processBlock (NuvelProcessor& processor, juce::MidiBuffer& midi, int numSamples = 256, int numChannels = 2)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    processor.processBlock (buffer, midi);
}
} // namespace

TEST (BlockCallback, HostFacingProperties)
{
    NuvelProcessor processor;
    EXPECT_EQ (processor.getName(), "Nuvel");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 8.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

// Each refused layout differs from the accepted one in a single respect, an added input or another
// output width, so a failure points at the rule that broke.
TEST (BlockCallback, AcceptsOnlyOneStereoOutputWithoutInput)
{
    NuvelProcessor processor;
    const auto none = juce::AudioChannelSet::disabled();
    const auto stereo = juce::AudioChannelSet::stereo();

    EXPECT_TRUE (processor.isBusesLayoutSupported (layout (none, stereo)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (stereo, stereo)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (none, juce::AudioChannelSet::mono())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layout (none, juce::AudioChannelSet::create5point1())));
}

TEST (BlockCallback, SilentBlockGivesSilenceAndZeroLevel)
{
    NuvelProcessor processor;
    OfflineDriver driver (processor);
    const auto audio = driver.render (2048);

    // Nothing was played, so the comparison is with exact zero: even a tiny offset or noise from
    // an idle voice or effect would fail.
    EXPECT_EQ (audio.getMagnitude (0, 2048), 0.0f);
    EXPECT_EQ (processor.outputLevel.load(), 0.0f);
}

TEST (BlockCallback, FewerThanTwoChannelsDropsTheBlocksMidi)
{
    NuvelProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    processBlock (processor, midi, 256, 1);

    // The buffer must come back empty even though no note was handled; otherwise the host would
    // read the note-on as the plug-in's output.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_EQ (ProcessorProbe::rootNote (processor), -1);
}

TEST (BlockCallback, EventsAreClampedIntoTheBlockAndHandledInOrder)
{
    NuvelProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    // A note-on before the block starts counts as at sample 0; its note-off beyond the end is
    // handled after the whole block was rendered, so the chord sounded for all 256 samples.
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), -40);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 900);
    processBlock (processor, midi);

    EXPECT_EQ (ProcessorProbe::rootNote (processor), -1);
    // The clock counts rendered samples, so the event placed at 900 must not push it past the
    // block's 256.
    EXPECT_EQ (ProcessorProbe::sampleClock (processor), 256);
    EXPECT_TRUE (midi.isEmpty()) << "the plug-in emits no MIDI";

    auto started = 0;
    for (const auto& voice : ProcessorProbe::synth (processor).voices)
    {
        if (voice.active)
        {
            // Inactive voices are passed over. An active voice with its gate closed is in its
            // release: it has been let go but has not yet died away.
            ++started;
            EXPECT_EQ (voice.age, 256u) << "note " << voice.note << " started at sample 0";
            EXPECT_FALSE (voice.gate) << "note " << voice.note << " released after the block";
        }
    }
    EXPECT_EQ (started, 5) << "four chord notes and the bass";

    // Two events at one position: the second follows the first after a zero-length stretch.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    // Events at one position keep the order they were added in, so 64 is handled last and becomes
    // the root. The buffer can be used again because the previous callback emptied it.
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10);
    processBlock (processor, midi);

    EXPECT_EQ (ProcessorProbe::rootNote (processor), 64);
    EXPECT_EQ (ProcessorProbe::sampleClock (processor), 512);
}

TEST (BlockCallback, LongMessagesAreSkippedAndTheHostsBufferIsNeverGrown)
{
    NuvelProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    // A system-exclusive message between two notes means nothing; the notes around it play.
    juce::uint8 sysex[32] {};
    sysex[0] = 0xf0;
    sysex[31] = 0xf7;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 2);
    midi.addEvent (sysex, (int) sizeof (sysex), 5);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10);
    processBlock (processor, midi);
    // The root shows that the note after the long message was reached, and the count of 1 that the
    // key before it is still held.
    EXPECT_EQ (ProcessorProbe::rootNote (processor), 64);
    EXPECT_EQ (ProcessorProbe::noteCount (processor, 1, 60), 1);

    // An on-screen key reaches the instrument through a host buffer that has no storage at all,
    // and the buffer is given none: the audio thread never grows it.
    juce::MidiBuffer unreserved;
    processor.keyboardState.noteOn (1, 67, 0.5f);
    processBlock (processor, unreserved);
    EXPECT_EQ (ProcessorProbe::rootNote (processor), 67);
    // A null pointer means no storage was ever allocated. Writing even one event into this buffer
    // would have had to allocate some.
    EXPECT_EQ (unreserved.data.getRawDataPointer(), nullptr);
}

TEST (BlockCallback, PrepareStartsThePerformanceAfresh)
{
    NuvelProcessor processor;
    // Voice leading is what makes the previous chord matter, so it is turned on before anything is
    // played.
    setParameter (processor, "voiceLead", 1.0f);
    OfflineDriver driver (processor);
    driver.noteOn (0, 60);
    driver.render (512);
    // Without a remembered chord here, the check for a count of 0 after prepare would pass without
    // proving anything.
    ASSERT_GT (ProcessorProbe::previousChord (processor).count, 0);

    processor.prepareToPlay (44100.0, 128);

    EXPECT_EQ (ProcessorProbe::rootNote (processor), -1);
    EXPECT_EQ (ProcessorProbe::noteCount (processor, 1, 60), 0) << "keys held across prepare are forgotten";
    EXPECT_EQ (ProcessorProbe::previousChord (processor).count, 0) << "voice leading starts afresh";
    EXPECT_EQ (ProcessorProbe::previousChord (processor).root, 60);
    for (const auto& voice : ProcessorProbe::synth (processor).voices)
        EXPECT_FALSE (voice.active);
}

TEST (BlockCallback, HostTempoIsUsedOnlyWithSyncAndLimited)
{
    // The tempo parameter is set to 100 throughout, so that every case where the host's tempo
    // does not apply is told apart from one where the tempo was never read.
    struct Case { const char* what; bool sync, hasHead, hasPosition; std::optional<double> hostTempo; double expected; };
    // Out-of-range tempos are limited, not refused: 10 becomes 20 and 500 becomes 400. A tempo
    // that is missing or not a number falls back to the parameter's 100 instead.
    const Case cases[] = {
        { "slow host", true, true, true, 10.0, 20.0 },
        { "fast host", true, true, true, 500.0, 400.0 },
        { "host in range", true, true, true, 90.0, 90.0 },
        { "sync off", false, true, true, 90.0, 100.0 },
        { "tempo not finite", true, true, true, std::numeric_limits<double>::quiet_NaN(), 100.0 },
        { "no tempo", true, true, true, std::nullopt, 100.0 },
        { "no position", true, true, false, 90.0, 100.0 },
        { "no play head", true, false, true, 90.0, 100.0 },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case keeps a tempo taken in one case from passing for the
        // result of the next.
        NuvelProcessor processor;
        setParameter (processor, "tempo", 100.0f);
        setParameter (processor, "sync", c.sync ? 1.0f : 0.0f);
        OfflineDriver driver (processor);
        FakePlayHead head;
        head.hasPosition = c.hasPosition;
        head.bpm = c.hostTempo;
        // Without this call the head still holds 90 BPM but the processor is never given it, so
        // 100 is expected.
        if (c.hasHead)
            driver.usePlayHead (&head);
        driver.render (256);

        EXPECT_DOUBLE_EQ (ProcessorProbe::tempo (processor), c.expected) << c.what;
        EXPECT_DOUBLE_EQ (ProcessorProbe::soundSettings (processor).tempo, c.expected) << c.what << ": the delay follows";
    }
}

TEST (BlockCallback, TransportStopForgetsTheHeldChordButStartChangesNothing)
{
    NuvelProcessor processor;
    OfflineDriver driver (processor);
    FakePlayHead head;
    driver.usePlayHead (&head);

    // The chord is struck while the transport is stopped and must survive that: it is the change
    // from playing to stopped that clears it, not the stopped state itself.
    head.playing = false;
    driver.noteOn (0, 60);
    driver.render (512);
    head.playing = true;
    driver.render (512);
    EXPECT_EQ (ProcessorProbe::rootNote (processor), 60) << "starting the transport changes nothing";

    head.playing = false;
    driver.render (512);
    EXPECT_EQ (ProcessorProbe::rootNote (processor), -1);
    // No note-off was ever sent for key 60, so only the stop can have brought its count to zero.
    EXPECT_EQ (ProcessorProbe::noteCount (processor, 1, 60), 0);
    EXPECT_TRUE (ProcessorProbe::heldChordNotes (processor).empty());
}

TEST (BlockCallback, PanicDropsEveryEventOfTheNextBlock)
{
    NuvelProcessor processor;
    OfflineDriver driver (processor);
    driver.noteOn (0, 60);
    driver.render (512);

    // The request is made before either note is added, so both are waiting when it is handled.
    // Positions count from the first render: sample 600 is 88 samples into the second one, which
    // starts at 512.
    processor.panicRequested.store (true);
    processor.keyboardState.noteOn (1, 64, 0.8f);
    driver.noteOn (600, 62);
    driver.render (512);

    EXPECT_EQ (ProcessorProbe::rootNote (processor), -1) << "neither the host's nor the on-screen note played";
    EXPECT_TRUE (ProcessorProbe::heldChordNotes (processor).empty());
    EXPECT_FALSE (processor.keyboardState.isNoteOn (1, 64)) << "the on-screen keyboard was reset";
    EXPECT_FALSE (processor.panicRequested.load());
}

TEST (BlockCallback, AllSoundOffCutsEveryVoiceAndTailAtOnce)
{
    NuvelProcessor processor;
    OfflineDriver driver (processor, 48000.0, 64);
    driver.noteOn (0, 60);
    driver.render (4800);

    // Controller 120 is MIDI's all sound off. The 4800 samples already rendered are exactly 75
    // blocks of 64, so it falls on the first sample of the next block and that whole block must be
    // silent.
    driver.controller (4800, 120, 0, 1);
    const auto audio = driver.render (64);

    for (const auto& voice : ProcessorProbe::synth (processor).voices)
        EXPECT_FALSE (voice.active);
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
}

TEST (BlockCallback, MalformedMessagesAreIgnored)
{
    NuvelProcessor processor;
    OfflineDriver driver (processor, 48000.0, 64);
    // A note-on cut short: the velocity byte is missing.
    const juce::uint8 shortNote[] = { 0x90, 60 };
    // 0x80 has its top bit set, which marks a status byte, so it cannot be a key number.
    const juce::uint8 badData[] = { 0x90, 0x80, 100 };
    driver.addEvent (0, juce::MidiMessage (shortNote, 2));
    driver.addEvent (0, juce::MidiMessage (badData, 3));
    // This message and the next are well formed, but neither may start a note.
    driver.addEvent (0, juce::MidiMessage::pitchWheel (1, 9000));
    driver.addEvent (0, juce::MidiMessage::programChange (1, 3));
    driver.render (64);

    EXPECT_EQ (ProcessorProbe::rootNote (processor), -1);
    EXPECT_TRUE (ProcessorProbe::heldChordNotes (processor).empty());
}

TEST (BlockCallback, TheSameMidiGivesTheSameAudioWhateverTheBlockSize)
{
    constexpr int arpBounce = 4;
    std::vector<juce::AudioBuffer<float>> renders;
    // The sizes put the same event at different places in a block: sample 5000 is at offset 0 in
    // blocks of 1, 2 in blocks of 17, 8 in blocks of 64 and 392 in blocks of 512.
    for (const auto blockSize : { 1, 17, 64, 512 })
    {
        NuvelProcessor instance;
        setParameter (instance, "mode", (float) arpBounce);
        setParameter (instance, "rate", 3.0f);
        // With sync off the arpeggio steps by the tempo parameter, so its timing does not depend
        // on a host.
        setParameter (instance, "sync", 0.0f);
        OfflineDriver driver (instance, 48000.0, blockSize);
        driver.noteOn (3, 60);
        driver.noteOn (5000, 65, 70);
        driver.noteOff (9001, 65);
        driver.noteOff (15000, 60);
        renders.push_back (driver.render (20000));
    }

    // The render in blocks of one sample is the reference. Samples must match exactly, and the
    // assertion stops at the first difference instead of reporting up to 40000 for each render.
    for (size_t r = 1; r < renders.size(); ++r)
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 20000; ++i)
                ASSERT_EQ (renders[r].getSample (channel, i), renders[0].getSample (channel, i)) << "render " << r << " sample " << i;
}
