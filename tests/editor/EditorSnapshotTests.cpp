#include "editor/AdvancedPanel.h"
#include "ControllerMapTestSupport.h"
#include "EditorTestSupport.h"
#include "OfflineDriver.h"
#include "UserFolderTestSupport.h"
#include "chords/ChordSetFile.h"
#include "chords/FactoryChordSets.h"
#include "editor/ChordSetMenu.h"
#include "instruments/ControllerPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

// These render the editor off screen and keep the pictures under build/test-output, so that a
// person can look at them; the pixel checks prove the layout the pictures show.

using namespace editorTests;
using nuvel::editor::deepColour;
using nuvel::editor::inkColour;
using nuvel::editor::limeColour;
using nuvel::editor::paperColour;

namespace
{
bool isDark (juce::Colour colour)
{
    return colour.getRed() < 0x40 && colour.getGreen() < 0x60 && colour.getBlue() < 0x50;
}

const juce::Point<int> meterFirstSegment { 432, 377 };
const juce::Point<int> meterLastSegment { 426 + 247 + 6, 377 };
const juce::Rectangle<int> headline { 426, 185, 261, 111 };

const juce::Colour amberColour { 0xfff0c887 };

// The meter as read off the picture, segment by segment: 'g' lime, 'a' amber, '.' unlit.
std::string meterReading (const juce::Image& image)
{
    std::string reading;
    for (int i = 0; i < 16; ++i)
    {
        const auto colour = image.getPixelAt (433 + (int) (16.5f * (float) i), 377);
        reading += near (colour, limeColour, 2) ? 'g' : (near (colour, amberColour, 2) ? 'a' : '.');
    }
    return reading;
}

int litSegments (const juce::Image& image)
{
    const auto reading = meterReading (image);
    return (int) std::count_if (reading.begin(), reading.end(), [] (char segment) { return segment != '.'; });
}

struct MeterCase
{
    float decibels;
    const char* reading;
};
} // namespace

TEST_F (EditorTest, SnapshotWithNothingSounding)
{
    tick();
    const auto image = snapshot (*editor, "editor-idle.png");
    ASSERT_EQ (image.getWidth(), 1120);
    ASSERT_EQ (image.getHeight(), 820);

    EXPECT_TRUE (near (image.getPixelAt (1060, 813), paperColour, 1)) << "paper background";
    EXPECT_TRUE (isDark (image.getPixelAt (700, 300))) << "chord display";
    EXPECT_TRUE (near (image.getPixelAt (47, 310), deepColour, 1)) << "lit MAJ pad";
    EXPECT_TRUE (near (image.getPixelAt (293, 217), deepColour, 1)) << "lit 9 pad";
    EXPECT_TRUE (near (image.getPixelAt (129, 310), nuvel::editor::surfaceColour, 1)) << "unlit MIN pad";
    EXPECT_FALSE (near (image.getPixelAt (meterFirstSegment.x, meterFirstSegment.y), limeColour, 40)) << "empty meter";
    EXPECT_FALSE (near (image.getPixelAt (635, 147), limeColour, 40)) << "dim status dot";

    // Text renders with whatever typeface stands in: the title and the two-line headline.
    EXPECT_GT (countNear (image, { 87, 14, 220, 70 }, inkColour, 30), 300);
    EXPECT_GT (countNear (image, headline, limeColour, 30), 300);

    // The headings are bold: more ink than the same words in the plain weight.
    juce::Image plainHeading (juce::Image::ARGB, 209, 20, true);
    {
        juce::Graphics g (plainHeading);
        g.fillAll (paperColour);
        g.setColour (inkColour);
        g.setFont (nuvel::editor::font (10.5f, false));
        g.drawText ("01  /  HARMONY", 0, 0, 209, 20, juce::Justification::centredLeft, true);
    }
    EXPECT_GT (countNear (image, { 44, 135, 209, 20 }, inkColour, 60), countNear (plainHeading, plainHeading.getBounds(), inkColour, 60) * 5 / 4);

    // Every knob's value in the editor's small plain type: no taller than its caption above
    // (the framework's own value box font was half as tall again).
    for (const auto column : { 737, 823, 909, 995 })
    {
        for (const auto row : { 168, 346 })
        {
            const auto caption = inkHeight (image, { column, row + 16, 83, 17 }, inkColour, 60);
            const auto value = inkHeight (image, { column, row + 174 - 18, 83, 18 }, inkColour, 60);
            EXPECT_GT (value, 4) << "knob at " << column << ", " << row;
            EXPECT_LE (value, caption) << "knob at " << column << ", " << row;
        }
    }
}

TEST_F (EditorTest, SnapshotWithAChordSounding)
{
    OfflineDriver driver (processor);
    driver.noteOn (0, 60);
    driver.render (4096);
    ASSERT_GE (processor.performer.soundingRoot.load(), 0);
    tick();

    const auto image = snapshot (*editor, "editor-live.png");
    EXPECT_TRUE (near (image.getPixelAt (meterFirstSegment.x, meterFirstSegment.y), limeColour, 2)) << "lit meter";
    EXPECT_FALSE (near (image.getPixelAt (meterLastSegment.x, meterLastSegment.y), amberColour, 40)) << "amber only near 0 dB";
    EXPECT_GT (countNear (image, headline, limeColour, 30), 300);
    EXPECT_TRUE (near (image.getPixelAt (635, 147), limeColour, 2)) << "bright status dot";
}

TEST_F (EditorTest, SnapshotOfAWindowWiderThanTheCanvas)
{
    editor->setSize (1200, 820);
    const auto image = snapshot (*editor, "editor-1200x820.png");
    EXPECT_EQ (image.getPixelAt (1160, 400), paperColour);
    EXPECT_TRUE (isDark (image.getPixelAt (700, 300)));
}

TEST_F (EditorTest, SnapshotOfTheDetailsPanel)
{
    auto& button = named<juce::Button> (canvas(), "DETAILS  +");
    click (button);
    auto* panel = findFirst<nuvel::editor::AdvancedPanel> (*editor);
    ASSERT_NE (panel, nullptr);

    const auto image = snapshot (*editor, "editor-details.png");
    const auto origin = editor->getLocalPoint (panel, juce::Point<int> ());
    EXPECT_TRUE (near (image.getPixelAt (origin.x + 480, origin.y + 5), paperColour, 1));
    EXPECT_GT (countNear (image, { origin.x + 18, origin.y + 15, 300, 29 }, inkColour, 30), 100) << "headline";
}

TEST_F (EditorTest, SnapshotsOfTheControllerSetupTabs)
{
    click (named<juce::Button> (canvas(), "MIDI"));
    auto* panel = findFirst<instruments::ui::ControllerPanel> (*editor);
    ASSERT_NE (panel, nullptr);

    const char* names[] { "controller-actions.png", "controller-knobs.png", "controller-help.png" };
    for (int tab = 0; tab < 3; ++tab)
    {
        panel->showTab (tab);
        const auto image = snapshot (*editor, names[tab]);
        const auto origin = editor->getLocalPoint (panel, juce::Point<int> ());
        EXPECT_TRUE (near (image.getPixelAt (origin.x + panel->getWidth() - 3, origin.y + panel->getHeight() - 3), paperColour, 1))
            << names[tab];
    }
}

TEST_F (EditorTest, MeterRisesAtOnceAndFallsSlowly)
{
    OfflineDriver driver (processor);
    driver.noteOn (0, 60);
    driver.render (4096);
    tick();
    const auto loud = litSegments (snapshot (*editor));
    ASSERT_GT (loud, 4);

    click (named<juce::Button> (canvas(), "ALL OFF"));
    driver.render (512);
    ASSERT_EQ (processor.outputLevel.load(), 0.0f);

    // Nine percent per tick: one tick later most of the meter still shows, some seconds later
    // none, not even the first segment.
    tick();
    EXPECT_GE (litSegments (snapshot (*editor)), loud - 2);
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_EQ (litSegments (snapshot (*editor)), 0);
}

// Sixteen segments of 3.375 dB over -54..0 dB, each lit strictly above its lower edge; the top
// two amber. The levels rise, so the meter's slow fall never hides a reading.
TEST_F (EditorTest, MeterLightsOneSegmentPerStepOfLevel)
{
    const MeterCase cases[] {
        { -80.0f, "................" },
        { -27.1f, "gggggggg........" },
        { -26.9f, "ggggggggg......." },
        { -6.9f, "gggggggggggggg.." },
        { -6.6f, "gggggggggggggga." },
        { 0.0f, "ggggggggggggggaa" },
        { 6.0f, "ggggggggggggggaa" },
    };

    for (const auto& c : cases)
    {
        processor.outputLevel.store (std::pow (10.0f, c.decibels / 20.0f));
        tick();
        EXPECT_EQ (meterReading (snapshot (*editor)), c.reading) << c.decibels << " dB";
    }
}

TEST_F (EditorTest, SnapshotOfTheChordSetMenuWithItsSectionHeaders)
{
    // One set of the player's own, in a data folder of the test's own, so both headers show; the
    // folder goes with the test, however it ends.
    controllerTests::TemporaryFolder data;
    ScopedDataHome dataHome;
    dataHome.set (data.folder.getFullPathName());
    const auto own = chordSetFiles::userFolder().getChildFile ("My progression.json");
    ASSERT_TRUE (own.isAChildOf (data.folder));
    ASSERT_TRUE (chordSetFiles::write (own, { "My progression", factoryChordSets()[0].chords }).wasOk());

    // A menu of its own on the desktop, whose X errors its host would keep to itself.
    QuietXErrors quietXErrors;
    auto& menu = *findFirst<nuvel::editor::ChordSetMenu> (canvas());
    menu.showPopup();
    juce::Component* window = findNamed (*editor, "menu");
    for (int i = 0; window == nullptr && i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* shown = juce::Desktop::getInstance().getComponent (i); shown->getName() == "menu")
            window = shown;

    ASSERT_NE (window, nullptr);
    const auto image = snapshot (*window, "chord-set-menu.png");
    juce::PopupMenu::dismissAllActiveMenus();
    deliverPendingMessages();

    // The headers are drawn in the items' ink, not in a pale colour lost on the menu's face.
    EXPECT_GT (countNear (image, image.getBounds(), inkColour, 40), 400);
    EXPECT_EQ (countNear (image, image.getBounds(), juce::Colours::white, 12), 0);
}
