/*
 * Drives the complete editor through the EditorTest fixture and checks it against the processor
 * behind it. Some tests find widgets by name on the canvas, operate them and read the result from
 * the processor; others change the processor first and then inspect the widgets. A preset or
 * controller profile changed directly on the processor is followed by tick() before the editor is
 * inspected, except where a pad is painted by hand. Layout is checked in design coordinates on a
 * canvas of 1120 by 820, and the looks of the pads by sampling painted pixels.
 */
#include "editor/HarmonyPad.h"
#include "editor/TakeStrip.h"
#include "EditorTestSupport.h"
#include "HostListener.h"
#include "OfflineDriver.h"
#include "TestParameters.h"

#include <functional>

using namespace editorTests;
using nuvel::editor::HarmonyPad;

namespace
{
// A window size and the canvas scale it must lead to.
struct WindowSize
{
    int width, height;
    float scale;
};

// Zero-based index of the last of the 12 presets, where stepping back from the first one lands.
constexpr int lastPreset = 11;

enum class ProfileChoice
{
    generic,
    akai,
    customNamedAkai
};

// Puts the controller map into one of the three profiles. It has to return void, both for the
// early returns and because ASSERT_TRUE can only be used in a void function; a failed assertion
// leaves this helper but not the test that called it.
void select (instruments::ControllerMap& map, ProfileChoice profile)
{
    if (profile == ProfileChoice::generic)
        return map.selectGeneric();
    if (profile == ProfileChoice::akai)
        return map.selectAkai();

    // A saved profile of the user's that happens to carry the controller's name.
    auto tree = map.state();
    tree.setProperty ("profile", instruments::ControllerMap::customProfile, nullptr);
    tree.setProperty ("name", "Akai MPK mini IV", nullptr);
    ASSERT_TRUE (map.restoreState (tree).wasOk());
}

// One row of the pad table: the profile, the pad and the pointer state to paint with, then the
// colours expected for face, outline and label.
struct PadLook
{
    ProfileChoice profile;
    const char* pad;
    bool highlighted, down;
    juce::Colour face, outline, text;
};

// Calls paintButton directly, so hover and press are simply passed in and no mouse has to be
// simulated.
juce::Image paintPad (HarmonyPad& pad, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, pad.getWidth(), pad.getHeight(), true);
    juce::Graphics g (image);
    pad.paintButton (g, highlighted, down);
    return image;
}
} // namespace

// The corner drags within the zoom menu's range, 75 to 300 %.
TEST_F (EditorTest, OpensAtDesignSizeWithFixedAspectAndLimits)
{
    EXPECT_EQ (editor->getWidth(), 1120);
    EXPECT_EQ (editor->getHeight(), 820);
    EXPECT_TRUE (editor->isOpaque());

    auto& constrainer = *editor->getConstrainer();
    EXPECT_DOUBLE_EQ (constrainer.getFixedAspectRatio(), 1120.0 / 820.0);

    // A request far beyond the limit in both directions stops at three times the design size, 3 x
    // 1120 by 3 x 820.
    editor->setBoundsConstrained ({ 0, 0, 5000, 5000 });
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 3360, 2460));
    // The lower limit is three quarters of the design size, 840 by 615, which keeps the aspect
    // ratio as well.
    editor->setBoundsConstrained ({ 0, 0, 100, 100 });
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 840, 615));
}

TEST_F (EditorTest, ScalesTheCanvasUniformly)
{
    // The last size is one a host may impose: the canvas keeps scale 1 at the top-left.
    const WindowSize sizes[] { { 896, 656, 0.8f }, { 1680, 1230, 1.5f }, { 1120, 820, 1.0f }, { 1200, 820, 1.0f } };

    for (const auto& size : sizes)
    {
        editor->setSize (size.width, size.height);
        // Scaling happens in the transform alone: mat00 and mat11 are the horizontal and vertical
        // factors, and zero in mat01 and mat10 rules out shear and rotation. The canvas's own
        // bounds stay at the design size, so the widgets on it need no new layout.
        const auto& transform = canvas().getTransform();
        EXPECT_FLOAT_EQ (transform.mat00, size.scale) << size.width;
        EXPECT_FLOAT_EQ (transform.mat11, size.scale) << size.width;
        EXPECT_EQ (transform.mat01, 0.0f);
        EXPECT_EQ (transform.mat10, 0.0f);
        EXPECT_EQ (canvas().getPosition(), juce::Point<int> ());
        EXPECT_EQ (canvas().getWidth(), 1120);
        EXPECT_EQ (canvas().getHeight(), 820);
    }
}

TEST_F (EditorTest, ClickOnScaledWindowReachesTheDesignPosition)
{
    editor->setSize (896, 656);
    // At a window width of 896 the scale is 896 / 1120 = 0.8, so window point (200, 160) is design
    // point (200 / 0.8, 160 / 0.8) = (250, 200).
    const auto design = canvas().getLocalPoint (editor.get(), juce::Point<float> (200.0f, 160.0f));
    EXPECT_NEAR (design.x, 250.0f, 1.0e-3f);
    EXPECT_NEAR (design.y, 200.0f, 1.0e-3f);

    // Design position (250, 200) lies on the maj7 pad.
    auto* hit = dynamic_cast<HarmonyPad*> (editor->getComponentAt (200, 160));
    ASSERT_NE (hit, nullptr);
    EXPECT_EQ (hit->getName(), "Pad 7 maj7");

    click (*hit);
    EXPECT_EQ (processor.value ("major7"), 1.0f);
    // The ninth is on in a new editor, so this also shows that choosing maj7 replaces it.
    EXPECT_EQ (processor.value ("ninth"), 0.0f);
}

TEST_F (EditorTest, PlacesWidgetsOnTheDesignCanvas)
{
    EXPECT_EQ (named (canvas(), "Instrument preset").getBounds(), juce::Rectangle<int> (707, 37, 266, 36));
    EXPECT_EQ (named (canvas(), "Pad 1 MAJ").getBounds(), juce::Rectangle<int> (43, 269, 80, 82));
    EXPECT_EQ (named (canvas(), "Pad 8 9").getBounds(), juce::Rectangle<int> (289, 176, 80, 82));
    EXPECT_EQ (named (canvas(), "chord").getBounds(), juce::Rectangle<int> (44, 389, 190, 36));
    // The name belongs to a single button, so its parent is measured to get the whole strip. The
    // knobs below are reached in the same way through the control inside them.
    EXPECT_EQ (named (canvas(), "engine VELVET").getParentComponent()->getBounds(), juce::Rectangle<int> (426, 434, 261, 33));
    EXPECT_EQ (named (canvas(), "TONE").getParentComponent()->getBounds(), juce::Rectangle<int> (737, 168, 83, 174));
    EXPECT_EQ (named (canvas(), "VOLUME").getParentComponent()->getBounds(), juce::Rectangle<int> (995, 346, 83, 174));
    EXPECT_EQ (named (canvas(), "DETAILS  +").getBounds(), juce::Rectangle<int> (956, 609, 120, 35));
    EXPECT_EQ (findFirst<juce::MidiKeyboardComponent> (canvas())->getBounds(), juce::Rectangle<int> (28, 716, 1064, 76));
    // Between the motion panel and the keyboard, the keyboard header's full height.
    EXPECT_EQ (findFirst<nuvel::editor::TakeStrip> (canvas())->getBounds(), juce::Rectangle<int> (206, 668, 688, 46));
    EXPECT_EQ (named (canvas(), "Chord").getBounds(), juce::Rectangle<int> (426, 185, 261, 111)) << "over the chord's name";
}

TEST_F (EditorTest, PresetButtonsWrapAround)
{
    auto& presetBox = named<juce::ComboBox> (canvas(), "Instrument preset");
    EXPECT_EQ (presetBox.getNumItems(), 12);
    EXPECT_EQ (presetBox.getItemText (0), processor.getProgramName (0));

    // The processor starts on program 0, so one step back must wrap to the end.
    click (named<juce::Button> (canvas(), "<"));
    EXPECT_EQ (processor.getCurrentProgram(), lastPreset);
    EXPECT_EQ (presetBox.getSelectedItemIndex(), lastPreset);

    click (named<juce::Button> (canvas(), ">"));
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // A second step forward tells ordinary stepping apart from the wrap just checked.
    click (named<juce::Button> (canvas(), ">"));
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_EQ (presetBox.getSelectedItemIndex(), 1);

    presetBox.setSelectedItemIndex (7, juce::sendNotificationSync);
    EXPECT_EQ (processor.getCurrentProgram(), 7);
}

TEST_F (EditorTest, PresetSelectorFollowsTheHostWithoutLoadingAgain)
{
    processor.setCurrentProgram (4);
    // Changed after the preset was loaded, this value serves as a marker: if the selector loaded
    // preset 4 again while catching up, tone would go back to the preset's own value.
    setParameter (processor, "tone", 0.9f);

    tick();
    EXPECT_EQ (named<juce::ComboBox> (canvas(), "Instrument preset").getSelectedItemIndex(), 4);
    EXPECT_FLOAT_EQ (processor.value ("tone"), 0.9f);
}

TEST_F (EditorTest, AllOffReleasesScreenKeysAndSilencesTheNextBlock)
{
    OfflineDriver driver (processor);
    processor.keyboardState.noteOn (1, 60, 0.8f);
    processor.keyboardState.noteOn (1, 64, 0.8f);
    driver.render (1024);
    // Without sound at this point, the silence checked below would prove nothing.
    ASSERT_GT (processor.outputLevel.load(), 0.0f);

    click (named<juce::Button> (canvas(), "ALL OFF"));
    EXPECT_FALSE (processor.keyboardState.isNoteOnForChannels (0xffff, 60));
    EXPECT_FALSE (processor.keyboardState.isNoteOnForChannels (0xffff, 64));
    // The click only raises a request; the audio side carries it out and clears the flag while
    // rendering the next block.
    EXPECT_TRUE (processor.panicRequested.load());

    driver.render (512);
    EXPECT_FALSE (processor.panicRequested.load());
    EXPECT_EQ (processor.outputLevel.load(), 0.0f);
    EXPECT_EQ (processor.performer.soundingRoot.load(), -1);
}

// Both ways of choosing a chord type in a major or minor key: the host sees key mode return to
// Chromatic first, then the type, each as one complete gesture.
TEST_F (EditorTest, ChoosingAChordTypeReturnsToChromaticFirst)
{
    // Each entry pairs the chord value expected with the action that should produce it, so the
    // menu and the pad go through the same checks.
    const std::vector<std::pair<float, std::function<void()>>> choices {
        { 5.0f, [this] { named<juce::ComboBox> (canvas(), "chord").setSelectedItemIndex (5, juce::sendNotificationSync); } },
        { 3.0f, [this] { click (named<juce::Button> (canvas(), "Pad 3 SUS4")); } },
    };

    for (const auto& [type, choose] : choices)
    {
        // Set before the listener is attached, so that this change is not among those recorded. It
        // also restores the key after the first choice has returned it to Chromatic.
        setParameter (processor, "keyMode", 1.0f);
        HostListener host;
        processor.addListener (&host);
        choose();
        // The listener is local to this pass of the loop and must be detached before it goes out
        // of scope.
        processor.removeListener (&host);

        EXPECT_EQ (processor.value ("keyMode"), 0.0f);
        EXPECT_EQ (processor.value ("chord"), type);
        // Parameter indexes in order of change: 2 is the key mode and 1 the chord type. The order
        // matters, so the whole list is compared.
        EXPECT_EQ (host.changedIndexes, (std::vector<int> { 2, 1 }));
        EXPECT_EQ (host.gestureBegins, 2);
        EXPECT_EQ (host.gestureEnds, 2);
    }

    // The pad was the last of the two choices, so pads and menu must now agree on Sus4.
    EXPECT_TRUE (named<HarmonyPad> (canvas(), "Pad 3 SUS4").getToggleState());
    EXPECT_FALSE (named<HarmonyPad> (canvas(), "Pad 1 MAJ").getToggleState());
    EXPECT_EQ (named<juce::ComboBox> (canvas(), "chord").getText(), "Sus4");
}

TEST_F (EditorTest, ChordPadsLookSelectedOnlyInChromatic)
{
    auto& major = named<HarmonyPad> (canvas(), "Pad 1 MAJ");
    // Takes a new picture at each call, at a point near the left edge and below the middle, clear
    // of the label.
    const auto face = [&major] { return snapshot (major).getPixelAt (5, 60); };
    EXPECT_TRUE (major.looksSelected());
    EXPECT_TRUE (near (face(), nuvel::editor::deepColour, 1));

    setParameter (processor, "keyMode", 1.0f);
    // The toggle state follows the chord type alone, while looksSelected also takes the key mode
    // into account. The pad therefore keeps its state but is drawn unselected in a key.
    EXPECT_TRUE (major.getToggleState());
    EXPECT_FALSE (major.looksSelected());
    EXPECT_TRUE (near (face(), nuvel::editor::surfaceColour, 1));

    // Types without a pad light none.
    setParameter (processor, "keyMode", 0.0f);
    // Sus4 on pad 3 is type 3, so the pads do not simply follow the numbering of the types; 2 and
    // 5 are among those without a pad.
    for (const auto type : { 2.0f, 5.0f })
    {
        setParameter (processor, "chord", type);
        for (const auto* name : { "Pad 1 MAJ", "Pad 2 MIN", "Pad 3 SUS4", "Pad 4 DIM" })
            EXPECT_FALSE (named<HarmonyPad> (canvas(), name).getToggleState()) << name;
    }
}

TEST_F (EditorTest, ExtensionPadsSelectOneOrNone)
{
    const char* names[] { "Pad 5 6", "Pad 6 7", "Pad 7 maj7", "Pad 8 9" };
    // Gives positions in names, not pad numbers: 3 stands for "Pad 8 9". Returning all of them
    // shows at once if two extensions are lit together.
    const auto lit = [&]
    {
        std::vector<int> on;
        for (int i = 0; i < 4; ++i)
            if (named<HarmonyPad> (canvas(), names[i]).getToggleState())
                on.push_back (i);
        return on;
    };
    EXPECT_EQ (lit(), std::vector<int> { 3 });

    click (named<juce::Button> (canvas(), "Pad 6 7"));
    EXPECT_EQ (lit(), std::vector<int> { 1 });
    EXPECT_EQ (processor.value ("seventh"), 1.0f);
    EXPECT_EQ (processor.value ("ninth"), 0.0f);

    // A click on the lit pad clears it, unlike the buttons of a choice strip, so having no
    // extension is a valid state.
    click (named<juce::Button> (canvas(), "Pad 6 7"));
    EXPECT_TRUE (lit().empty());
    EXPECT_EQ (processor.value ("seventh"), 0.0f);
}

TEST_F (EditorTest, PadTooltipsNameTheirRole)
{
    EXPECT_EQ (named<HarmonyPad> (canvas(), "Pad 1 MAJ").getTooltip(), "Chord pad 1: MAJ chord. Keys continue to choose the root.");
    EXPECT_EQ (named<HarmonyPad> (canvas(), "Pad 7 maj7").getTooltip(),
               "Chord pad 7: maj7. Choose one extension. Tap the selected pad again to clear.");
}

TEST_F (EditorTest, PadsTakeTheHardwareLookWithTheAkaiProfile)
{
    auto& major = named<HarmonyPad> (canvas(), "Pad 1 MAJ");
    auto& minor = named<HarmonyPad> (canvas(), "Pad 2 MIN");
    const auto red = nuvel::editor::padColours[0];

    processor.controllerMap.selectAkai();
    // The pads take up the new profile at the editor's next tick.
    tick();
    EXPECT_TRUE (near (snapshot (major).getPixelAt (5, 60), red, 1));
    // Pad 2 is not selected and shows the same red darkened, so the selected pad stands out by
    // brightness.
    EXPECT_TRUE (near (snapshot (minor).getPixelAt (5, 60), red.darker (0.59f), 1));

    processor.controllerMap.selectGeneric();
    tick();
    EXPECT_TRUE (near (snapshot (minor).getPixelAt (5, 60), nuvel::editor::surfaceColour, 1));
}

// With chord type Major in Chromatic, pad 1 is selected and pad 2 is not.
TEST_F (EditorTest, PadFacesFollowTheProfileAndThePointer)
{
    using namespace nuvel::editor;
    const auto red = padColours[0];
    // In the generic profile a pad held down takes the selected face but keeps the plain outline.
    // In the Akai profile hovering lightens the darkened red part of the way, from 0.59 to 0.34,
    // and pressing shows it in full. The last row expects the same colours from a custom profile
    // that carries the controller's name.
    const PadLook looks[] {
        { ProfileChoice::generic, "Pad 2 MIN", false, false, surfaceColour, lineColour, inkColour },
        { ProfileChoice::generic, "Pad 2 MIN", true, false, mistColour, lineColour, inkColour },
        { ProfileChoice::generic, "Pad 2 MIN", false, true, deepColour, lineColour, paperColour },
        { ProfileChoice::generic, "Pad 1 MAJ", false, false, deepColour, deepColour, paperColour },
        { ProfileChoice::akai, "Pad 2 MIN", false, false, red.darker (0.59f), red, paperColour },
        { ProfileChoice::akai, "Pad 2 MIN", true, false, red.darker (0.34f), red, paperColour },
        { ProfileChoice::akai, "Pad 2 MIN", false, true, red, red, paperColour },
        { ProfileChoice::akai, "Pad 1 MAJ", false, false, red, red.brighter (0.17f), paperColour },
        { ProfileChoice::customNamedAkai, "Pad 2 MIN", false, false, red.darker (0.59f), red, paperColour },
    };

    for (const auto& look : looks)
    {
        // The order of the rows matters a little: the custom profile is built from the map's state
        // at that moment, which here is the Akai one left by the row before.
        select (processor.controllerMap, look.profile);
        auto& pad = named<HarmonyPad> (canvas(), look.pad);
        const auto image = paintPad (pad, look.highlighted, look.down);
        // The area inside the margins where the label is drawn: 7 pixels at each side, 27 above
        // and 12 below. For a pad of 80 by 82 that is 66 by 43.
        const auto label = juce::Rectangle<int> (7, 27, pad.getWidth() - 14, pad.getHeight() - 39);

        // Names the failing row, since all rows share the same expectations.
        SCOPED_TRACE (juce::String (look.pad) + " profile " + juce::String ((int) look.profile) + " highlighted "
                      + juce::String ((int) look.highlighted) + " down " + juce::String ((int) look.down));
        EXPECT_TRUE (near (image.getPixelAt (5, 60), look.face, 1)) << image.getPixelAt (5, 60).toDisplayString (true);
        // At x = 1 the sample falls on the left outline, away from the corners; the face was
        // sampled further in, at x = 5.
        EXPECT_TRUE (near (image.getPixelAt (1, 40), look.outline, 1)) << image.getPixelAt (1, 40).toDisplayString (true);
        // A minimum count and not an exact one, because the number of pixels in the label depends
        // on the typeface and its smoothing.
        EXPECT_GT (countNear (image, label, look.text, 20), 30);
    }
}
