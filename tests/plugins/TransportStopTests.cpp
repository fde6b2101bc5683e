#include "OfflineDriver.h"
#include "ProcessorProbe.h"
#include "TestParameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

// What a transport stop does to what Nuvel sounds: it ends the performance, but what sounds is
// released as a key release releases it, and the effects ring out; only ALL OFF and the loads cut.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int64_t ending = 96 * blockSize; // half a second in, on a block's first sample
constexpr int64_t afterwards = 2 * 48000;

/** The largest step from one sample to the next, over both channels, in [from, to). */
float largestStep (const juce::AudioBuffer<float>& audio, int64_t from, int64_t to)
{
    auto largest = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (auto i = std::max<int64_t> (from, 1); i < to; ++i)
            largest = std::max (largest, std::abs (audio.getSample (channel, (int) i) - audio.getSample (channel, (int) i - 1)));
    return largest;
}

float rms (const juce::AudioBuffer<float>& audio, int64_t from, int64_t length)
{
    return std::max (audio.getRMSLevel (0, (int) from, (int) length), audio.getRMSLevel (1, (int) from, (int) length));
}

/** A phrase played with the host's transport running: `play` sets it up and plays until
    `ending`; there the transport stops, or instead `otherwise` does what a player would do there
    (and the transport runs on). */
struct Phrase
{
    const char* name;
    std::function<void (NuvelProcessor&, OfflineDriver&)> play;
    std::function<void (NuvelProcessor&, OfflineDriver&)> otherwise;
};

juce::AudioBuffer<float> render (const Phrase& phrase, bool stop)
{
    NuvelProcessor processor { juce::File() };
    OfflineDriver driver (processor, sampleRate, blockSize);
    FakePlayHead head;
    head.playing = true;
    driver.usePlayHead (&head);

    // A dark sound, whose steps are small beside its level: a cut would stand out.
    setParameter (processor, "engine", 2.0f);
    setParameter (processor, "tone", 0.1f);
    phrase.play (processor, driver);
    auto audio = driver.render (ending);
    if (stop)
        head.playing = false;
    else
        phrase.otherwise (processor, driver);
    const auto rest = driver.render (afterwards);

    audio.setSize (2, (int) (ending + afterwards), true);
    for (int channel = 0; channel < 2; ++channel)
        audio.copyFrom (channel, (int) ending, rest, channel, 0, (int) afterwards);
    driver.usePlayHead (nullptr);
    return audio;
}

const Phrase phrases[] {
    { "a chord whose key is down", [] (NuvelProcessor&, OfflineDriver& driver) { driver.noteOn (0, 60); },
      [] (NuvelProcessor&, OfflineDriver& driver) { driver.noteOff (ending, 60); } },
    { "a chord that hold keeps", [] (NuvelProcessor& processor, OfflineDriver& driver)
      {
          setParameter (processor, "hold", 1.0f);
          driver.noteOn (0, 57);
          driver.noteOff (4000, 57);
      },
      [] (NuvelProcessor& processor, OfflineDriver&) { setParameter (processor, "hold", 0.0f); } },
    { "an arpeggio in the middle of a step", [] (NuvelProcessor& processor, OfflineDriver& driver)
      {
          setParameter (processor, "mode", 2.0f);
          setParameter (processor, "sync", 0.0f);
          driver.noteOn (0, 64);
      },
      [] (NuvelProcessor&, OfflineDriver& driver) { driver.noteOff (ending, 64); } },
    { "a release and reverb tail", [] (NuvelProcessor& processor, OfflineDriver& driver)
      {
          setParameter (processor, "reverb", 0.8f);
          driver.noteOn (0, 62);
          driver.noteOff (ending / 3, 62);
      },
      [] (NuvelProcessor&, OfflineDriver&) {} },
};
} // namespace

TEST (TransportStop, ReleasesWhatSoundsAsAKeyReleaseWouldAndLetsTheEffectsRingOut)
{
    for (const auto& phrase : phrases)
    {
        const auto stopped = render (phrase, true);
        const auto ended = render (phrase, false);

        // The same measure as for a stolen voice: the largest step from one sample to the next.
        const auto atTheStop = largestStep (stopped, ending - 1, ending + 4800);
        const auto atTheRelease = largestStep (ended, ending - 1, ending + 4800);
        EXPECT_LE (atTheStop, atTheRelease) << phrase.name;

        ASSERT_GT (rms (ended, ending + 4800, 4800), 1.0e-3f) << phrase.name << ": there is a tail to keep";
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < stopped.getNumSamples(); ++i)
                ASSERT_EQ (stopped.getSample (channel, i), ended.getSample (channel, i)) << phrase.name << ", channel " << channel << ", sample " << i;
    }
}

TEST (TransportStop, AllOffAndLoadsStillCutEveryVoiceAndTailAtOnce)
{
    const struct
    {
        const char* what;
        std::function<void (NuvelProcessor&)> act;
    } cuts[] {
        { "ALL OFF", [] (NuvelProcessor& processor) { processor.panicRequested.store (true); } },
        { "a preset", [] (NuvelProcessor& processor) { processor.loadPreset (3); } },
        { "a saved state", [] (NuvelProcessor& processor)
          {
              juce::MemoryBlock state;
              processor.getStateInformation (state);
              processor.setStateInformation (state.getData(), (int) state.getSize());
          } },
    };

    for (const auto& cut : cuts)
    {
        NuvelProcessor processor { juce::File() };
        OfflineDriver driver (processor, sampleRate, blockSize);
        driver.noteOn (0, 60);
        driver.noteOff (ending / 2, 60);
        ASSERT_GT (driver.render (ending).getMagnitude (ending - blockSize, blockSize), 0.001f) << cut.what;

        cut.act (processor);
        const auto audio = driver.render (blockSize);

        EXPECT_EQ (audio.getMagnitude (0, blockSize), 0.0f) << cut.what;
        for (const auto& voice : ProcessorProbe::synth (processor).voices)
            EXPECT_FALSE (voice.active) << cut.what;
    }
}
