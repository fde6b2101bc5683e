/*
 * Operates a ControllerPanel on a real ControllerMap by running click handlers and choosing combo
 * box items, then checks both what the panel shows and what the map stores. Small finder functions
 * locate buttons, boxes and rows by text, name or type. A change made on the map directly, such as
 * a learn completed by handleMidi, reaches the panel through refresh or the next action in the
 * panel. Several tests build further maps and panels to follow a setup through saving, reopening
 * and reverting.
 */
#include "ComponentTestSupport.h"
#include "instruments/ControllerPanel.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace componentTests;
using instruments::ControllerMap;
using instruments::ui::ControllerPanel;
using instruments::ui::ControllerRow;

// Distinct colours, so a test can tell which role painted a text.
const instruments::ui::ControllerTheme theme { juce::Colour (0xfff4efe6), juce::Colour (0xffe6ded0),
                                               juce::Colour (0xff1d1b19), juce::Colour (0xff77706a),
                                               juce::Colour (0xffc9beae), juce::Colour (0xff8c2f1f) };

// The panel puts a number before these names, as in "1  Major" and "K1  Tone". Actions use slots 0
// to 7 and knobs slots 8 to 15, so "K2  Colour" is slot 9.
const juce::StringArray actionNames { "Major",     "Minor",         "Sus4",          "Diminished",
                                      "Sixth (6)", "Minor seventh", "Major seventh", "Ninth (9)" };
const juce::StringArray knobNames { "Tone", "Colour", "Attack", "Release", "Chorus", "Delay", "Reverb", "Volume" };

// Components keep their opacity in eight bits.
constexpr float alphaStep = 1.0f / 255.0f;

const juce::String idleStatus = "Normal keyboard notes work immediately. Learn pads or knobs only if you want them.";

juce::TextButton& button (juce::Component& parent, const juce::String& text)
{
    // Matches the text now on the button, so it suits captions that stay the same. The Learn
    // buttons change theirs and are found by name instead.
    return require (findChild<juce::TextButton> (parent, [&] (juce::TextButton& b) { return b.getButtonText() == text; }),
                    text);
}

juce::ComboBox& profileBox (ControllerPanel& panel)
{
    // Found by component name because the text of the box follows the selected profile.
    return require (findChild<juce::ComboBox> (panel, [] (juce::ComboBox& box) { return box.getName() == "Controller profile"; }),
                    "profile box");
}

// The row with the given label, found through its Learn button's name.
ControllerRow& row (ControllerPanel& panel, const juce::String& label)
{
    // The whole label must match, including the two spaces after the number. Rows of a hidden tab
    // are found too, so a test can read K8 while Actions is showing.
    return require (findChild<ControllerRow> (panel, [&] (ControllerRow& r)
                                              {
                                                  return findChild<juce::Component> (r, [&] (juce::Component& c)
                                                                                     { return c.getName() == "Learn " + label; })
                                                         != nullptr;
                                              }),
                    label);
}

juce::TextButton& learnButton (ControllerRow& r)
{
    // The name keeps its "Learn " prefix while the button text switches to "Waiting".
    return require (findChild<juce::TextButton> (r, [] (juce::TextButton& b) { return b.getName().startsWith ("Learn "); }),
                    "Learn");
}

juce::TextButton& clearButton (ControllerRow& r)
{
    return require (findChild<juce::TextButton> (r, [] (juce::TextButton& b) { return b.getName().startsWith ("Clear "); }),
                    "Clear");
}

juce::Label& sourceLabel (ControllerRow& r)
{
    // Accepts any label, so a second juce::Label in the row could make this return the wrong one.
    return require (findChild<juce::Label> (r, [] (juce::Label&) { return true; }), "source label");
}

juce::ComboBox& formatBox (ControllerRow& r)
{
    // For knob rows. The strum plate row has no combo box, so its test calls findChild directly
    // and expects null.
    return require (findChild<juce::ComboBox> (r, [] (juce::ComboBox&) { return true; }), "format box");
}

juce::ToggleButton& pickupToggle (ControllerRow& r)
{
    return require (findChild<juce::ToggleButton> (r, [] (juce::ToggleButton&) { return true; }), "pickup");
}

// Visible rows from top to bottom.
std::vector<ControllerRow*> visibleRows (ControllerPanel& panel)
{
    std::vector<ControllerRow*> rows;

    for (auto* child : panel.getChildren())
        if (auto* r = dynamic_cast<ControllerRow*> (child); r != nullptr && r->isVisible())
            rows.push_back (r);

    // The order of child components need not follow the layout. Sorting by top edge is what lets
    // tests read front() and back() as the top and bottom rows.
    std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    return rows;
}

void choose (juce::ComboBox& box, int itemId)
{
    // The synchronous notification runs the change handler before this returns, so callers can
    // check the result at once. Choosing the item that is already selected sends no notification.
    box.setSelectedId (itemId, juce::sendNotificationSync);
}

// Every file the map or the panel writes stays in a folder of its own under the temp directory.
struct ControllerPanelTest : ::testing::Test
{
    // The members are built before this body runs, so the map and the panel start while the folder
    // does not exist yet. On the way out the folder is deleted first, then the panel and then the
    // map are destroyed.
    ControllerPanelTest() { folder.createDirectory(); }
    ~ControllerPanelTest() override { folder.deleteRecursively(); }

    // An unused name keeps a default profile left by an earlier run from changing how the map
    // starts.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("ControllerPanelTests", {}, false);
    // The default file does not exist, so the map starts as Generic keyboard. With false it has no
    // strum plate and the panel shows eight action rows.
    ControllerMap map { "Nuvel", false, folder.getChildFile ("controller-default.json") };
    // Declared after the map because the panel works on it: it must be built later and destroyed
    // earlier.
    std::unique_ptr<ControllerPanel> panel = std::make_unique<ControllerPanel> (map, theme, actionNames, knobNames);
};

TEST_F (ControllerPanelTest, OpensOnActionsWithGenericKeyboardAndTheIdleStatus)
{
    EXPECT_EQ (panel->getWidth(), 740);
    EXPECT_EQ (panel->getHeight(), 554);

    auto& box = profileBox (*panel);
    // Only the two built-in setups are listed at first. A third item appears once there is a
    // custom one. The id of a built-in item is its profile value plus one.
    EXPECT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.getText(), "Generic keyboard");

    EXPECT_TRUE (button (*panel, "Actions").getToggleState());
    EXPECT_FALSE (button (*panel, "Knobs").getToggleState());
    EXPECT_FALSE (button (*panel, "Help").getToggleState());
    EXPECT_FALSE (button (*panel, "Cancel").isVisible());
    EXPECT_EQ (panel->statusLine(), idleStatus);
    EXPECT_EQ (panel->statusBounds(), juce::Rectangle<int> (25, 492, 690, 39));

    const auto rows = visibleRows (*panel);
    ASSERT_EQ (rows.size(), 8u);
    EXPECT_EQ (rows.front(), &row (*panel, "1  Major"));
    EXPECT_EQ (rows.back(), &row (*panel, "8  Ninth (9)"));
    // Rows are 29 pixels high and 31 apart, which leaves a gap of 2. The eighth starts at 193 +
    // 217 = 410.
    EXPECT_EQ (rows.back()->getBounds(), juce::Rectangle<int> (24, 193 + 31 * 7, 694, 29));

    // An unassigned row: plain text, nothing to clear.
    auto& major = row (*panel, "1  Major");
    EXPECT_EQ (sourceLabel (major).getText(), "Unassigned");
    EXPECT_EQ (sourceLabel (major).findColour (juce::Label::textColourId), theme.muted);
    EXPECT_FALSE (clearButton (major).isEnabled());
    // 0.42 is kept as 107 / 255, about 0.4196, so an exact comparison would fail.
    EXPECT_NEAR (clearButton (major).getAlpha(), 0.42f, alphaStep);
}

TEST_F (ControllerPanelTest, TabsShowTheirOwnRows)
{
    panel->showTab (1);
    auto rows = visibleRows (*panel);
    ASSERT_EQ (rows.size(), 8u);
    EXPECT_EQ (rows.front(), &row (*panel, "K1  Tone"));
    EXPECT_EQ (rows.back(), &row (*panel, "K8  Volume"));
    EXPECT_TRUE (button (*panel, "Knobs").getToggleState());
    EXPECT_FALSE (button (*panel, "Actions").getToggleState());

    runClickHandler (button (*panel, "Help"));
    // Help has no rows, so those of the tab shown before must be hidden as well.
    EXPECT_TRUE (visibleRows (*panel).empty());
    EXPECT_TRUE (button (*panel, "Help").getToggleState());
    EXPECT_FALSE (button (*panel, "Knobs").getToggleState());
}

TEST_F (ControllerPanelTest, ChoosingTheAkaiSetupShowsEverySourceAtOnce)
{
    choose (profileBox (*panel), 2);

    EXPECT_EQ (map.profile.load(), ControllerMap::akaiProfile);
    EXPECT_EQ (panel->statusLine(), "Controller ready. Use momentary pads with Note Repeat off.");

    // A note-bound pad carries the key-collision warning.
    auto& major = sourceLabel (row (*panel, "1  Major"));
    EXPECT_EQ (major.getText(), map.sourceText (0) + "  !");
    // The tooltip gives the plain source and puts the reason for the mark on a second line. Both
    // expected texts are taken from the map, so this checks how the panel joins them and not their
    // wording.
    EXPECT_EQ (major.getTooltip(), map.sourceText (0) + "\n" + map.conflictText (0));
    EXPECT_EQ (major.findColour (juce::Label::textColourId), theme.deep);
    EXPECT_TRUE (clearButton (row (*panel, "1  Major")).isEnabled());

    auto& volume = sourceLabel (row (*panel, "K8  Volume"));
    // A source without a conflict gets no mark, the same text as tooltip and the muted colour.
    EXPECT_EQ (volume.getText(), "CC 31  /  Ch 1");
    EXPECT_EQ (volume.getTooltip(), "CC 31  /  Ch 1");
    EXPECT_EQ (volume.findColour (juce::Label::textColourId), theme.muted);

    choose (profileBox (*panel), 1);
    EXPECT_EQ (map.profile.load(), ControllerMap::genericProfile);
    // Going back to the generic setup removes the assignments that the Akai setup brought.
    EXPECT_EQ (sourceLabel (row (*panel, "1  Major")).getText(), "Unassigned");
}

TEST_F (ControllerPanelTest, LearnWaitsNarrowsTheStatusAndEndsAsACustomProfile)
{
    auto& major = row (*panel, "1  Major");
    runClickHandler (learnButton (major));

    EXPECT_EQ (learnButton (major).getButtonText(), "Waiting");
    EXPECT_TRUE (learnButton (major).getToggleState());
    // Nothing is assigned yet, but Clear is enabled because it can also end the wait.
    EXPECT_TRUE (clearButton (major).isEnabled());
    EXPECT_NEAR (clearButton (major).getAlpha(), 1.0f, alphaStep);
    EXPECT_TRUE (button (*panel, "Cancel").isVisible());
    EXPECT_EQ (panel->statusLine(), "Move the control for Action 1.");

    // The status line stops short of Cancel.
    const auto status = panel->statusBounds();
    EXPECT_EQ (status.getWidth(), 592);
    EXPECT_LE (status.getRight(), button (*panel, "Cancel").getX());

    // The audio thread completes the learn; the next tick shows it.
    EXPECT_EQ (map.handleMidi (juce::MidiMessage::noteOn (10, 40, (juce::uint8) 100), false).type, ControllerMap::consumed);
    // The learned note was consumed by the map, which does not update the panel by itself; this
    // call stands in for the tick.
    panel->refresh();

    auto& box = profileBox (*panel);
    // Learning turned the built-in setup into a custom one, which adds the third item and selects
    // it.
    EXPECT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (box.getText(), "Custom controller");
    EXPECT_EQ (learnButton (major).getButtonText(), "Learn");
    EXPECT_FALSE (learnButton (major).getToggleState());
    EXPECT_FALSE (button (*panel, "Cancel").isVisible());
    EXPECT_EQ (panel->statusBounds().getWidth(), 690);
    EXPECT_EQ (panel->statusLine(), "Learned Action 1. Ready to play.");
    EXPECT_EQ (sourceLabel (major).getText(), "Note 40  /  Ch 10  !");
}

TEST_F (ControllerPanelTest, CancelEndsLearnAndKeepsTheAssignment)
{
    // Starts from the Akai setup so that there is an assignment to lose: slot 1 holds number 37
    // and must still hold it after Cancel.
    choose (profileBox (*panel), 2);
    runClickHandler (learnButton (row (*panel, "2  Minor")));
    runClickHandler (button (*panel, "Cancel"));

    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (panel->statusLine(), "MIDI Learn cancelled.");
    EXPECT_FALSE (button (*panel, "Cancel").isVisible());
    EXPECT_EQ (map.binding (1).number, 37);
    EXPECT_EQ (map.profile.load(), ControllerMap::akaiProfile);
}

TEST_F (ControllerPanelTest, ClearOnAWaitingRowEndsLearnAndClearsTheSlot)
{
    choose (profileBox (*panel), 2);
    auto& minor = row (*panel, "2  Minor");
    runClickHandler (learnButton (minor));
    // One click does two things: it ends the wait and empties the slot. The status reports the
    // clearing and not the cancelled learn.
    runClickHandler (clearButton (minor));

    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (map.binding (1).kind, ControllerMap::unassigned);
    EXPECT_EQ (panel->statusLine(), "Assignment cleared.");
    EXPECT_EQ (learnButton (minor).getButtonText(), "Learn");
    EXPECT_FALSE (clearButton (minor).isEnabled());
    EXPECT_NEAR (clearButton (minor).getAlpha(), 0.42f, alphaStep);
    // Emptying one slot is enough to make the Akai setup a custom profile.
    EXPECT_EQ (profileBox (*panel).getSelectedId(), 3);
}

TEST_F (ControllerPanelTest, PickupIsOnlyAvailableForAbsoluteKnobs)
{
    panel->showTab (1);
    auto& tone = row (*panel, "K1  Tone");

    runClickHandler (pickupToggle (tone));
    // Stops here if pickup is still on, since the loop relies on a stored "off" to show that it
    // survives each change of format.
    ASSERT_FALSE (map.binding (8).pickup);

    // Changing the format of an unassigned knob is stored, and the stored pickup stays visible.
    for (int mode : { 2, 3, 1, 0 })
    {
        SCOPED_TRACE (mode);
        // Item ids are the mode plus one, because a ComboBox uses id 0 for "nothing selected".
        // Mode 2 is therefore item 3.
        choose (formatBox (tone), mode + 1);

        EXPECT_EQ (map.binding (8).mode, mode);
        EXPECT_EQ (map.binding (8).kind, ControllerMap::unassigned);
        EXPECT_FALSE (pickupToggle (tone).getToggleState());
        // Mode 0 is the absolute format. In the other modes the toggle is disabled and dimmed, but
        // the stored pickup value is kept.
        EXPECT_EQ (pickupToggle (tone).isEnabled(), mode == 0);
        EXPECT_NEAR (pickupToggle (tone).getAlpha(), mode == 0 ? 1.0f : 0.4f, alphaStep);
    }

    // A format change counts as an edit even when the knob has no source, so the profile is now
    // custom.
    EXPECT_EQ (profileBox (*panel).getSelectedId(), 3);
    EXPECT_EQ (panel->statusLine(), "Controller profile loaded. Sound presets will preserve these assignments.");
}

TEST_F (ControllerPanelTest, ARefusedFormatChangeShowsTheStoredValueAgain)
{
    // Two knobs on one source, as only a whole-map replacement can leave them: any edit of
    // either is refused as a duplicate.
    ControllerMap::Bindings bindings {};
    // Control change on channel 1, number 24, in mode 1 with pickup on.
    bindings[8] = { ControllerMap::controlChange, 1, 24, 1, true };
    bindings[9] = bindings[8];
    map.replaceBindings (bindings, ControllerMap::customProfile);
    panel->showTab (1);
    // replaceBindings went past the panel, so the rows have to be brought up to date before they
    // are read.
    panel->refresh();

    auto& tone = row (*panel, "K1  Tone");
    EXPECT_EQ (sourceLabel (tone).getText(), "CC 24  /  Ch 1  !");
    // Item 3 asks for mode 2. The map refuses and keeps mode 1, so the box must go back to item 2;
    // otherwise it would show a format that is not in use.
    choose (formatBox (tone), 3);

    EXPECT_EQ (map.binding (8).mode, 1);
    EXPECT_EQ (formatBox (tone).getSelectedId(), 2);
    // The message names the other holder of the source: slot 9 is Knob 2.
    EXPECT_EQ (panel->statusLine(), "That MIDI source already controls Knob 2. Choose another source or clear it first.");
}

TEST_F (ControllerPanelTest, ACustomProfileNamedLikeABuiltInIsTheCustomItem)
{
    choose (profileBox (*panel), 2);

    auto tree = map.state();
    // The profile value, not the name, must decide which item is selected. The tree keeps the Akai
    // bindings but calls itself custom and carries the name of the other built-in.
    tree.setProperty ("profile", ControllerMap::customProfile, nullptr);
    tree.setProperty ("name", "Generic keyboard", nullptr);
    ASSERT_TRUE (map.restoreState (tree).wasOk());
    panel->refresh();

    auto& box = profileBox (*panel);
    EXPECT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (box.getText(), "Generic keyboard");

    // Items 1 and 3 now have the same text, so the choice has to go by id. Slot 0 ends up
    // unassigned, which shows that the real Generic setup was loaded.
    choose (box, 1);
    EXPECT_EQ (map.profile.load(), ControllerMap::genericProfile);
    EXPECT_EQ (map.binding (0).kind, ControllerMap::unassigned);
}

TEST_F (ControllerPanelTest, AnEditedBuiltInProjectIsACustomControllerThatTheBuiltInItemReverts)
{
    // Two kinds of edit, each with a name for the failure trace: one learns a new source for a
    // pad, the other changes only the format of a knob. Both are tried on both built-in setups.
    const std::pair<const char*, std::function<void (ControllerPanel&, ControllerMap&)>> edits[] {
        { "a pad learned", [] (ControllerPanel& p, ControllerMap& m)
          {
              runClickHandler (learnButton (row (p, "3  Sus4")));
              // The first message after Learn completes it, here with note 50 on channel 4.
              m.handleMidi (juce::MidiMessage::noteOn (4, 50, (juce::uint8) 100), false);
              p.refresh();
          } },
        { "a knob's format", [] (ControllerPanel& p, ControllerMap&)
          {
              p.showTab (1);
              choose (formatBox (row (p, "K2  Colour")), 3);
          } },
    };

    for (const auto builtIn : { ControllerMap::genericProfile, ControllerMap::akaiProfile })
        for (const auto& [editName, edit] : edits)
        {
            SCOPED_TRACE (std::to_string (builtIn) + ", " + editName);
            const auto select = [builtIn = builtIn] (ControllerMap& m) { builtIn == ControllerMap::akaiProfile ? m.selectAkai() : m.selectGeneric(); };

            // Never edited, so its state is the reference for the comparison at the end.
            ControllerMap original { "Nuvel", false, folder.getChildFile ("original.json") };
            select (original);

            // The project reopened, edited, saved and reopened again.
            ControllerMap reopened { "Nuvel", false, folder.getChildFile ("reopened.json") };
            ASSERT_TRUE (reopened.restoreState (original.state()).wasOk());
            {
                // The inner scope destroys this panel before the state is taken below, as when an
                // editor is closed before the project is saved.
                ControllerPanel editing (reopened, theme, actionNames, knobNames);
                edit (editing, reopened);
                EXPECT_EQ (reopened.profileName(), "Custom controller");
                EXPECT_EQ (profileBox (editing).getSelectedId(), 3);
            }

            ControllerMap again { "Nuvel", false, folder.getChildFile ("again.json") };
            // A second round trip: the edited setup must come back as custom and not as the
            // built-in it began from.
            ASSERT_TRUE (again.restoreState (reopened.state()).wasOk());
            ControllerPanel reverting (again, theme, actionNames, knobNames);
            auto& box = profileBox (reverting);
            EXPECT_EQ (again.profileName(), "Custom controller");
            EXPECT_EQ (box.getSelectedId(), 3);
            EXPECT_EQ (box.getText(), "Custom controller");

            choose (box, builtIn + 1);
            // Compares the whole state, not just the bindings, so nothing of the edit may remain
            // in what would be saved.
            EXPECT_TRUE (again.state().isEquivalentTo (original.state()));
            EXPECT_EQ (box.getSelectedId(), builtIn + 1);
        }
}

TEST_F (ControllerPanelTest, ABuiltInChoiceKeepsTheCustomSetupOnOfferForTheLifeOfTheMap)
{
    const auto studioPads = folder.getChildFile ("Studio pads.json");
    // Two ways to get a custom setup: edits made in the panel, which give the standard name, and a
    // profile loaded from a file, which takes the name of that file.
    const std::pair<const char*, std::function<void()>> setups[] {
        { "Custom controller", [&]
          {
              runClickHandler (learnButton (row (*panel, "3  Sus4")));
              map.handleMidi (juce::MidiMessage::noteOn (4, 50, (juce::uint8) 100), false);
              panel->showTab (1);
              choose (formatBox (row (*panel, "K2  Colour")), 2);
          } },
        { "Studio pads", [&]
          {
              map.selectAkai();
              // Makes the saved profile differ from the plain Akai setup, so a mix-up of the two
              // would show. A failed ASSERT here leaves only the lambda, not the test.
              ASSERT_TRUE (map.setBinding (9, { ControllerMap::controlChange, 3, 70, 1, false }).wasOk());
              ASSERT_TRUE (map.saveProfile (studioPads).wasOk());
              panel->useProfileFile (false, studioPads);
          } },
    };

    for (const auto& [name, makeSetup] : setups)
    {
        SCOPED_TRACE (name);
        makeSetup();
        panel->refresh();
        const auto custom = map.state();
        // Stops the test if the setup did not take effect, since the checks below would then
        // compare the wrong profile.
        ASSERT_EQ (map.profileName(), name);

        // Switches more than once, so the custom setup must also survive a change from one
        // built-in to the other, where the profile being left is not the custom one.
        for (const auto builtIn : { 2, 1, 2 })
        {
            choose (profileBox (*panel), builtIn);
            EXPECT_EQ (map.profile.load(), builtIn - 1);
            EXPECT_EQ (profileBox (*panel).getNumItems(), 3);
            EXPECT_EQ (profileBox (*panel).getSelectedId(), builtIn);
            // getItemText takes an index from zero, so 2 is the third item.
            EXPECT_EQ (profileBox (*panel).getItemText (2), name);
        }

        // The pop-over closes and opens again: the setup is still there to choose back.
        panel = std::make_unique<ControllerPanel> (map, theme, actionNames, knobNames);
        // The panel is new, so the setup can only have been kept by the map.
        choose (profileBox (*panel), 3);
        EXPECT_TRUE (map.state().isEquivalentTo (custom));
        EXPECT_EQ (profileBox (*panel).getSelectedId(), 3);
        EXPECT_EQ (profileBox (*panel).getText(), name);
    }
}

TEST_F (ControllerPanelTest, ResetDefaultLeavesTheSetupInForce)
{
    runClickHandler (learnButton (row (*panel, "2  Minor")));
    map.handleMidi (juce::MidiMessage::noteOn (4, 50, (juce::uint8) 100), false);
    runClickHandler (button (*panel, "Make Default"));
    // The file must exist first, or its absence after the reset would prove nothing.
    ASSERT_TRUE (map.defaultFile().existsAsFile());
    const auto custom = map.state();

    runClickHandler (button (*panel, "Reset Default"));
    EXPECT_FALSE (map.defaultFile().exists());
    // Reset removes the default file for new instances; the learned slot and the profile in use
    // stay as they were.
    EXPECT_TRUE (map.state().isEquivalentTo (custom));
    EXPECT_EQ (profileBox (*panel).getSelectedId(), 3);
    EXPECT_EQ (panel->statusLine(), "Default reset. New instances start with Generic keyboard.");
}

TEST_F (ControllerPanelTest, ProfileFilesReportTheirOutcome)
{
    // Saving from Generic keyboard makes the instance the saved, named profile.
    const auto myPads = folder.getChildFile ("My pads.json");
    // The first argument picks the direction: true saves to the file, false loads from it.
    panel->useProfileFile (true, myPads);
    EXPECT_TRUE (myPads.existsAsFile());
    EXPECT_EQ (panel->statusLine(), "Profile saved: My pads");
    EXPECT_EQ (profileBox (*panel).getText(), "My pads");
    EXPECT_EQ (profileBox (*panel).getSelectedId(), 3);

    map.selectAkai();
    const auto studioPads = folder.getChildFile ("Studio pads.json");
    ASSERT_TRUE (map.saveProfile (studioPads).wasOk());
    // Leaves the Akai setup before loading, so that number 36 in slot 0 below must come from the
    // file.
    map.selectGeneric();

    panel->useProfileFile (false, studioPads);
    EXPECT_EQ (panel->statusLine(), "Profile loaded: Studio pads");
    EXPECT_EQ (profileBox (*panel).getText(), "Studio pads");
    EXPECT_EQ (map.binding (0).number, 36);

    // A refused file changes nothing and says why.
    const auto broken = folder.getChildFile ("Broken.json");
    // This is valid JSON without a profile in it, so the refusal rests on the content and not on a
    // parse error.
    ASSERT_TRUE (broken.replaceWithText ("{}"));
    panel->useProfileFile (false, broken);
    EXPECT_EQ (panel->statusLine(), "This file is not a valid Corvane/Nuvel controller profile.");
    EXPECT_EQ (profileBox (*panel).getText(), "Studio pads");

    // The map's own status returns with the next change made in the panel.
    runClickHandler (clearButton (row (*panel, "1  Major")));
    EXPECT_EQ (panel->statusLine(), "Assignment cleared.");
}

TEST_F (ControllerPanelTest, MakeAndResetDefaultReportTheirOutcome)
{
    choose (profileBox (*panel), 2);
    runClickHandler (button (*panel, "Make Default"));
    EXPECT_EQ (panel->statusLine(), "Default saved. New instances will use this controller profile.");
    EXPECT_TRUE (map.defaultFile().existsAsFile());
    // Saving the default leaves the current profile as it was.
    EXPECT_EQ (map.profile.load(), ControllerMap::akaiProfile);

    runClickHandler (learnButton (row (*panel, "3  Sus4")));
    runClickHandler (button (*panel, "Reset Default"));
    EXPECT_EQ (panel->statusLine(), "Default reset. New instances start with Generic keyboard.");
    EXPECT_FALSE (map.defaultFile().exists());
    // Reset also ends a learn that is still waiting, and the profile stays on Akai.
    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (profileBox (*panel).getSelectedId(), 2);
}

TEST_F (ControllerPanelTest, MakeDefaultShowsTheMapsErrorWhenItsFolderCannotBeMade)
{
    // A file where the default's folder should be.
    const auto blocker = folder.getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // The path leads through a plain file, so creating the directory fails without any change to
    // permissions.
    ControllerMap blockedMap ("Nuvel", false, blocker.getChildFile ("Nuvel").getChildFile ("controller-default.json"));
    ControllerPanel blockedPanel (blockedMap, theme, actionNames, knobNames);

    runClickHandler (button (blockedPanel, "Make Default"));
    EXPECT_EQ (blockedPanel.statusLine(), "Could not create the controller profile directory.");
}

TEST_F (ControllerPanelTest, AStrumPlateMapShowsNineActionRows)
{
    ControllerMap strumMap ("Nuvel", true, folder.getChildFile ("strum-default.json"));
    ControllerPanel strumPanel (strumMap, theme, actionNames, knobNames);

    const auto rows = visibleRows (strumPanel);
    ASSERT_EQ (rows.size(), 9u);
    EXPECT_EQ (rows.back(), &row (strumPanel, "Strum plate"));
    // The ninth row starts at 193 + 248 = 441 and ends at 470, above the status line at 492.
    EXPECT_EQ (rows.back()->getBounds(), juce::Rectangle<int> (24, 193 + 31 * 8, 694, 29));
    EXPECT_EQ (learnButton (*rows.back()).getTooltip(), "Move a knob, wheel or slider to assign the strum plate.");
    EXPECT_EQ (findChild<juce::ComboBox> (*rows.back(), [] (juce::ComboBox&) { return true; }), nullptr);

    strumPanel.showTab (1);
    // The strum plate adds a row to the Actions tab only.
    EXPECT_EQ (visibleRows (strumPanel).size(), 8u);
}

TEST_F (ControllerPanelTest, DestroyingThePanelCancelsAWaitingLearnOnly)
{
    choose (profileBox (*panel), 2);
    panel.reset();
    // With no learn waiting, closing the panel must not replace the status with a cancel message.
    EXPECT_EQ (map.statusText(), "Controller ready. Use momentary pads with Note Repeat off.");

    panel = std::make_unique<ControllerPanel> (map, theme, actionNames, knobNames);
    panel->showTab (1);
    runClickHandler (learnButton (row (*panel, "K2  Colour")));
    ASSERT_EQ (map.learnSlot.load(), 9);

    panel.reset();
    // If the wait outlived the panel, the next control moved would be assigned with nothing on
    // screen to show it.
    EXPECT_EQ (map.learnSlot.load(), -1);
    EXPECT_EQ (map.statusText(), "MIDI Learn cancelled.");
}

// Renders every tab for a look by eye; the buttons have no instrument look-and-feel here.
TEST_F (ControllerPanelTest, RendersEachTabAndTintsTheWaitingRow)
{
    choose (profileBox (*panel), 2);
    panel->showTab (1);
    // Puts one knob in a format other than absolute, so the picture also shows a dimmed pickup
    // toggle.
    choose (formatBox (row (*panel, "K3  Attack")), 3);
    runClickHandler (learnButton (row (*panel, "K2  Colour")));

    const char* names[] { "controller-panel-actions.png", "controller-panel-knobs.png", "controller-panel-help.png" };

    for (int tab = 0; tab < 3; ++tab)
    {
        panel->showTab (tab);
        const auto image = snapshot (*panel);
        // A failed ASSERT inside a helper returns only from that helper. This wrapper makes it end
        // the test too.
        ASSERT_NO_FATAL_FAILURE (savePng (image, names[tab]));

        // The Knobs tab holds the waiting row K2, second from the top, with the ordinary row K1
        // above it for comparison.
        if (tab == 1)
        {
            // Just inside the top edge of the first two rows, clear of any text.
            EXPECT_TRUE (near (image.getPixelAt (218, 195), theme.paper.overlaidWith (theme.surface.withAlpha (0.6f)), 2));
            // The rows start at 193 and 224, so both samples lie two pixels below a top edge. The
            // waiting row is tinted with the deep colour instead of the surface colour, and the
            // tolerance of 2 allows for rounding in the blend.
            EXPECT_TRUE (near (image.getPixelAt (218, 226), theme.paper.overlaidWith (theme.deep.withAlpha (0.09f)), 2));
        }
    }
}
} // namespace
