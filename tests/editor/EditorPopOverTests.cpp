/*
 * Drives the editor's pop-over panels through simulated clicks and checks where they open, what
 * they show and when they are deleted. Each test presses a button found by name on the canvas,
 * then searches the editor's component tree for the call-out box or the panel inside it. Values
 * are checked in both directions, from control to parameter and from parameter to control. Closing
 * a box and changing the host's tempo take effect only after a further step, so the tests deliver
 * pending messages, or render a block and run the panel's timer callback, before they look again.
 */
#include "editor/AdvancedPanel.h"
#include "EditorTestSupport.h"
#include "OfflineDriver.h"
#include "TestParameters.h"
#include "instruments/ControllerPanel.h"

using namespace editorTests;
using nuvel::editor::AdvancedPanel;

namespace
{
// Gives null when the editor holds no box, which is how the tests prove that one has closed.
juce::CallOutBox* openBox (NuvelEditor& editor)
{
    return findFirst<juce::CallOutBox> (editor);
}

// The box's arrow reaches into the target by a few pixels (at the window's zoom), on whichever
// side of it there was room. Both are given in the window's coordinates.
::testing::AssertionResult pointsAt (juce::Rectangle<int> box, juce::Rectangle<int> target, float zoom = 1.0f)
{
    // The tolerance follows the zoom: 6 pixels at 1.0, 5 at 0.8 (4.8 rounded) and 9 at 1.5.
    const auto reach = juce::roundToInt (6.0f * zoom);
    // The first test covers a box above the target, the second a box below it. The distance is
    // absolute, so a small gap passes as well as a small overlap.
    const auto touchesEdge = std::abs (box.getBottom() - target.getY()) <= reach || std::abs (box.getY() - target.getBottom()) <= reach;
    const auto spansCentre = box.getX() <= target.getCentreX() && box.getRight() >= target.getCentreX();
    if (touchesEdge && spansCentre)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "box " << box.toString() << " target " << target.toString();
}

juce::String knobText (juce::Component& panel, const juce::String& label)
{
    return shownText (named<juce::Slider> (panel, label));
}

// Walks the tree depth first and appends to the list without clearing it, so one list can collect
// the tooltips of several panels. The root's own tooltip is not read.
void addTooltips (juce::Component& root, juce::StringArray& texts)
{
    for (auto* child : root.getChildren())
    {
        if (auto* client = dynamic_cast<juce::TooltipClient*> (child))
            texts.add (client->getTooltip());
        addTooltips (*child, texts);
    }
}
} // namespace

TEST_F (EditorTest, DetailsPanelPointsAtItsButtonAtAnyScale)
{
    // Against the 1120-wide design these widths are zooms of 0.8, 1 and 1.5, and the heights come
    // out whole: 656, 820 and 1230.
    for (const auto width : { 896, 1120, 1680 })
    {
        editor->setSize (width, width * 820 / 1120);
        auto& button = named<juce::Button> (canvas(), "DETAILS  +");
        click (button);

        auto* box = openBox (*editor);
        ASSERT_NE (box, nullptr);
        ASSERT_NE (findFirst<AdvancedPanel> (*box), nullptr);

        // The button sits low in the window, so the box opens above it.
        const auto target = inWindow (*editor, button);
        EXPECT_TRUE (pointsAt (inWindow (*editor, *box), target, (float) width / 1120.0f)) << width;
        // pointsAt accepts either side of the button, so this is the check that pins the box above
        // it.
        EXPECT_LT (inWindow (*editor, *box).getY(), target.getY()) << width;

        box->dismiss();
        // Dismissal is carried out by a posted message; until that is delivered the box still
        // exists, and the next round would start with it open.
        deliverPendingMessages();
        EXPECT_EQ (openBox (*editor), nullptr) << width;
    }
}

TEST_F (EditorTest, DetailsPanelShowsAndSetsTheCurrentValues)
{
    click (named<juce::Button> (canvas(), "DETAILS  +"));
    auto* panel = findFirst<AdvancedPanel> (*editor);
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getWidth(), 490);
    EXPECT_EQ (panel->getHeight(), 350);

    EXPECT_EQ (knobText (*panel, "TEMPO"), "120 BPM");
    EXPECT_EQ (knobText (*panel, "STRUM TIME"), "28 ms");
    EXPECT_EQ (knobText (*panel, "GATE"), "72%");
    EXPECT_EQ (named<juce::ComboBox> (*panel, "octave").getText(), "Original");
    EXPECT_EQ (named<juce::ComboBox> (*panel, "bassOctave").getText(), "-2 octaves");

    // The index counts from zero, so this picks the fourth entry. The synchronous notification
    // runs the listeners before the call returns, so the parameter can be read at once.
    named<juce::ComboBox> (*panel, "octave").setSelectedItemIndex (3, juce::sendNotificationSync);
    EXPECT_EQ (processor.value ("octave"), 1.0f);
    setParameter (processor, "bassOctave", -1.0f);
    EXPECT_EQ (named<juce::ComboBox> (*panel, "bassOctave").getText(), "-1 octave");

    auto& keyExtensions = named<juce::Button> (*panel, "extensionsFromKey");
    EXPECT_FALSE (keyExtensions.getToggleState());
    click (keyExtensions);
    EXPECT_EQ (processor.value ("extensionsFromKey"), 1.0f);

    // A second panel is built from the parameters again.
    openBox (*editor)->dismiss();
    deliverPendingMessages();
    // Set while no panel is open, so the new panel can only have the 96 from reading the parameter
    // as it is built.
    setParameter (processor, "tempo", 96.0f);
    click (named<juce::Button> (canvas(), "DETAILS  +"));
    panel = findFirst<AdvancedPanel> (*editor);
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (knobText (*panel, "TEMPO"), "96 BPM");
    EXPECT_EQ (named<juce::ComboBox> (*panel, "octave").getText(), "+1 octave");
}

// The tempo knob is the internal tempo; above the sync switch the panel says which tempo plays.
TEST_F (EditorTest, DetailsPanelSaysWhichTempoPlaysAndWhose)
{
    FakePlayHead host;
    host.bpm = 100.0;
    OfflineDriver driver (processor);
    driver.usePlayHead (&host);
    // The processor meets the host's tempo while rendering, so a block has to run before the panel
    // is opened.
    driver.render (512);

    click (named<juce::Button> (canvas(), "DETAILS  +"));
    auto& panel = *findFirst<AdvancedPanel> (*editor);
    EXPECT_EQ (panel.tempoInForce(), "HOST TEMPO 100 BPM");
    EXPECT_EQ (knobText (panel, "TEMPO"), "120 BPM") << "the knob stays the internal tempo";
    ASSERT_NO_FATAL_FAILURE (snapshot (*editor, "editor-details-host-tempo.png"));

    const juce::Rectangle<int> line { 18, 228, 152, 18 };
    // A clipped image shares its pixels with the picture it was cut from; the copy makes it stand
    // alone for the later comparison.
    const auto shownLine = [&] { return snapshot (panel).getClippedImage (line).createCopy(); };

    struct Case
    {
        const char* what;
        std::function<void()> change;
        const char* says;
    };

    // The cases build on each other and must stay in this order. The 99.5 set first returns when
    // sync is on again, and the 96 set by the knob is the internal tempo in the last two. The last
    // case gives the detached host a tempo of 100, which must not show.
    const Case cases[] {
        { "the host's tempo changes", [&] { host.bpm = 99.5; }, "HOST TEMPO 99.5 BPM" },
        { "sync is switched off", [&] { setParameter (processor, "sync", 0.0f); }, "INTERNAL TEMPO 120 BPM" },
        { "the knob turns", [&] { setParameter (processor, "tempo", 96.0f); }, "INTERNAL TEMPO 96 BPM" },
        { "sync is on again", [&] { setParameter (processor, "sync", 1.0f); }, "HOST TEMPO 99.5 BPM" },
        { "the host gives no tempo", [&] { host.bpm.reset(); }, "INTERNAL TEMPO 96 BPM" },
        { "there is no host at all", [&] { driver.usePlayHead (nullptr); host.bpm = 100.0; }, "INTERNAL TEMPO 96 BPM" },
    };

    for (const auto& c : cases)
    {
        const auto before = shownLine();
        const auto said = panel.tempoInForce();
        c.change();
        driver.render (512);
        // Called directly so that the test need not wait for the real timer; it comes after the
        // render, which is what brings the host's change to the processor.
        panel.timerCallback();
        EXPECT_EQ (panel.tempoInForce(), c.says) << c.what;
        // The picture must change exactly when the text does. In the last case the text stays at
        // 96 BPM, so a redrawn but identical line is expected.
        EXPECT_EQ (! imagesEqual (shownLine(), before), said != c.says) << c.what << ": the line shows what it says";
    }
}

TEST_F (EditorTest, ClosingTheEditorDeletesAnOpenPanel)
{
    click (named<juce::Button> (canvas(), "DETAILS  +"));
    // A safe pointer turns null when its component is deleted, so it can still be asked after the
    // editor has gone.
    juce::Component::SafePointer<AdvancedPanel> panel (findFirst<AdvancedPanel> (*editor));
    ASSERT_NE (panel.getComponent(), nullptr);

    // The processor may go right after the editor; the panel must not outlive it.
    editor.reset();
    EXPECT_EQ (panel.getComponent(), nullptr);
    // Runs whatever messages the closed panel left queued inside this test, not in a later one.
    deliverPendingMessages();
}

TEST_F (EditorTest, MidiButtonOpensTheControllerSetup)
{
    click (named<juce::Button> (canvas(), "MIDI"));
    auto* box = openBox (*editor);
    ASSERT_NE (box, nullptr);
    auto* panel = findFirst<instruments::ui::ControllerPanel> (*box);
    ASSERT_NE (panel, nullptr);

    auto& button = named<juce::Button> (canvas(), "MIDI");
    const auto target = inWindow (*editor, button);
    // The button sits high in the window, so the box opens below it.
    EXPECT_TRUE (pointsAt (inWindow (*editor, *box), target));
    // Pins the side, since pointsAt would also accept a box above the button.
    EXPECT_GT (inWindow (*editor, *box).getBottom(), target.getBottom());

    // The instrument's names for the eight action pads and the eight knobs, in slot order.
    const char* actions[] { "Major", "Minor", "Sus4", "Diminished", "Sixth (6)", "Minor seventh", "Major seventh", "Ninth (9)" };
    const char* knobs[] { "Tone", "Colour", "Attack", "Release", "Chorus", "Delay", "Reverb", "Volume" };
    // Slots are numbered from one on screen: index 0 looks for "Learn 1  Major" and "Learn K1
    // Tone", with two spaces before the name.
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NE (findNamed (*panel, "Learn " + juce::String (i + 1) + "  " + actions[i]), nullptr) << actions[i];
        EXPECT_NE (findNamed (*panel, "Learn K" + juce::String (i + 1) + "  " + knobs[i]), nullptr) << knobs[i];
    }

    // Opening another panel replaces the first.
    click (named<juce::Button> (canvas(), "DETAILS  +"));
    EXPECT_EQ (findFirst<instruments::ui::ControllerPanel> (*editor), nullptr);
    EXPECT_NE (findFirst<AdvancedPanel> (*editor), nullptr);
}

// Nuvel runs in any VST3 or LV2 host, so no text it shows the user or the host names one.
TEST_F (EditorTest, TextsNameNoParticularHost)
{
    juce::StringArray texts;
    for (auto* parameter : processor.getParameters())
        texts.add (parameter->getName (100));

    for (const auto* button : { "DETAILS  +", "MIDI", "EDIT PATTERN  +", "EDIT PROGRESSION" })
    {
        click (named<juce::Button> (canvas(), button));
        // Has to run while the panel is open, because its tooltips are in the tree only then. The
        // main window's tooltips are gathered again each time, which does not matter to a search
        // for a word.
        addTooltips (*editor, texts);
    }

    // Keeps the loop below from passing merely because few or no texts were collected.
    ASSERT_GT (texts.size(), 100);
    for (const auto& text : texts)
        EXPECT_FALSE (text.contains ("Logic")) << text;
}
