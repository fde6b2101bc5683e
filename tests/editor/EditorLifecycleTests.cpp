/*
 * Opens and closes the editor again and again while a second thread plays chords through the same
 * processor, and checks that each new editor shows the state the first one did. The state lives in
 * the processor, so an editor built from it has to come up with the same preset, choices, pads and
 * volume text. What is shown is read into a plain struct after a timer callback, which lets a
 * whole window be compared in one step.
 */
#include "editor/HarmonyPad.h"
#include "EditorTestSupport.h"
#include "OfflineDriver.h"
#include "TestParameters.h"

#include <atomic>
#include <thread>

using namespace editorTests;

namespace
{
// What an open editor shows that a player would notice changing between openings.
struct ShownState
{
    int preset, chordItem, keyModeItem;
    std::vector<bool> engineButtons, pads;
    juce::String volumeText;

    // A field added to the struct has to be compared here too, or a difference in it goes
    // unnoticed.
    bool operator== (const ShownState& other) const
    {
        return preset == other.preset && chordItem == other.chordItem && keyModeItem == other.keyModeItem
            && engineButtons == other.engineButtons && pads == other.pads && volumeText == other.volumeText;
    }
};

ShownState shownState (juce::AudioProcessorEditor& editor)
{
    auto& canvas = *findFirst<nuvel::editor::Canvas> (editor);
    ShownState state { named<juce::ComboBox> (canvas, "Instrument preset").getSelectedItemIndex(),
                       named<juce::ComboBox> (canvas, "chord").getSelectedItemIndex(),
                       named<juce::ComboBox> (canvas, "keyMode").getSelectedItemIndex(),
                       {}, {}, shownText (named<juce::Slider> (canvas, "VOLUME")) };

    for (const auto* name : { "engine VELVET", "engine GLASS", "engine REED" })
        state.engineButtons.push_back (named<juce::Button> (canvas, name).getToggleState());
    // Pads are recorded in the canvas's child order, so two states compare pad by pad only because
    // each editor adds them in the same order.
    for (auto* child : canvas.getChildren())
        if (auto* pad = dynamic_cast<nuvel::editor::HarmonyPad*> (child))
            state.pads.push_back (pad->looksSelected());

    return state;
}

// Plays chords on its own thread the way a host's audio callback does, until stopped.
class AudioThread
{
public:
    explicit AudioThread (NuvelProcessor& processor)
        : thread ([this, &processor]
                  {
                      OfflineDriver driver (processor, 48000.0, 256);
                      // Walks up the keys 48 to 71 and round again: 48 gives 48 + 1 % 24 = 49, and
                      // 71 gives 48 + 24 % 24 = 48.
                      for (int note = 48; ! stop.load(); note = 48 + (note - 47) % 24)
                      {
                          // Both events, at 10 and 700 samples, fall within the 1024 rendered
                          // below, so no note is left held between rounds.
                          driver.noteOn (driver.renderedSamples() + 10, note);
                          driver.noteOff (driver.renderedSamples() + 700, note);
                          driver.render (1024);
                          ++blocks;
                      }
                  })
    {
    }

    ~AudioThread()
    {
        // The flag has to be set before the join, which would otherwise wait for a loop that never
        // ends.
        stop.store (true);
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    std::atomic<bool> stop { false };
    // Declared last, so the counter and the flag its function uses exist before the thread starts.
    std::thread thread;
};
} // namespace

TEST (EditorLifecycle, ReopensWithTheSameStateWhileAudioRuns)
{
    NuvelProcessor processor;
    AudioThread audio (processor);

    // As a host opens it: through the processor.
    const auto open = [&processor]
    {
        auto* editor = dynamic_cast<NuvelEditor*> (processor.createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        return std::unique_ptr<NuvelEditor> (editor);
    };

    auto first = open();
    ASSERT_NE (first, nullptr);
    processor.loadPreset (6);
    setParameter (processor, "engine", 1.0f);
    setParameter (processor, "keyMode", 2.0f);
    setParameter (processor, "volume", -12.5f);
    first->timerCallback();
    const auto expected = shownState (*first);
    EXPECT_EQ (expected.preset, 6);
    EXPECT_EQ (expected.keyModeItem, 2);
    EXPECT_EQ (expected.volumeText, "-12.5 dB");
    // The first editor has to be gone before the loop: createEditorIfNeeded hands back an editor
    // that is still open, and two owners would then delete it.
    first.reset();

    for (int opening = 0; opening < 30; ++opening)
    {
        const auto editor = open();
        ASSERT_NE (editor, nullptr);
        processor.keyboardState.noteOn (1, 60 + opening % 12, 0.8f);
        deliverPendingMessages();
        editor->timerCallback();
        EXPECT_TRUE (shownState (*editor) == expected) << "opening " << opening;
        // Channel 0 stands for all channels, so the key pressed in this round does not carry over
        // to the next.
        processor.keyboardState.allNotesOff (0);
    }

    EXPECT_GT (audio.blocks.load(), 0);
}
