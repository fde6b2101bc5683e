#include "editor/AdvancedPanel.h"
#include "editor/PatternEditor.h"
#include "editor/PatternGrid.h"
#include "editor/ProgressionEditor.h"
#include "editor/ProgressionLane.h"
#include "chords/FactoryProgressions.h"
#include "editor/UserSettings.h"
#include "editor/ZoomMenu.h"
#include "EditorTestSupport.h"
#include "UserFolderTestSupport.h"

#include <functional>
#include <optional>

// The window's zoom: chosen in the header's menu and kept as the user's default for new windows,
// times the host's scale; a window never opens larger than its screen. The settings file is the
// test's own, in a temporary config folder; the screens are stand-ins of chosen sizes. Pictures
// go to build/test-output.

using namespace editorTests;
using nuvel::editor::ZoomMenu;

namespace
{
const juce::Rectangle<int> largeScreen { 0, 0, 3840, 2160 };
const juce::Rectangle<int> fullHdScreen { 0, 0, 1920, 1080 };

/** Points XDG_CONFIG_HOME at a folder of its own while it lives. */
class ConfigHome
{
public:
    ConfigHome()
    {
        folder.createDirectory();
        configHome.set (folder.getFullPathName());
    }

    ~ConfigHome() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nuvel-config", {}, false);

private:
    ScopedVariable configHome { "XDG_CONFIG_HOME" };
};

/** A pop-over opened by button at every zoom lies whole in the window, above the button or below
    it, and scales with the window; a pop-over of that kind is open when called. */
template <typename Panel>
void expectWholeAtEveryZoom (NuvelEditor& editor, juce::Button& button, bool below)
{
    for (const auto percent : nuvel::editor::zoomPercents)
    {
        findFirst<juce::CallOutBox> (editor)->dismiss();
        deliverPendingMessages();
        named<ZoomMenu> (editor, "Zoom").setSelectedId (percent, juce::sendNotificationSync);
        click (button);
        auto* panel = findFirst<Panel> (editor);
        ASSERT_NE (panel, nullptr) << percent;
        const auto area = inWindow (editor, *panel);
        const auto opener = inWindow (editor, button);
        EXPECT_TRUE (editor.getLocalBounds().contains (area)) << percent << " %: " << area.toString();
        if (below)
            EXPECT_GT (area.getY(), opener.getBottom()) << percent << " %";
        else
            EXPECT_LT (area.getBottom(), opener.getY()) << percent << " %";
        EXPECT_NEAR (area.getWidth(), Panel::width * percent / 100, 1) << percent << " %";
    }
}

class EditorZoomTest : public ::testing::Test
{
protected:
    std::unique_ptr<NuvelEditor> open()
    {
        auto editor = std::make_unique<NuvelEditor> (processor, processor.outputLevel);
        editor->setVisible (true);
        return editor;
    }

    static juce::Component& canvasOf (NuvelEditor& editor) { return *findFirst<nuvel::editor::Canvas> (editor); }
    static ZoomMenu& zoomMenuOf (NuvelEditor& editor) { return named<ZoomMenu> (editor, "Zoom"); }
    static void choose (NuvelEditor& editor, int percent) { zoomMenuOf (editor).setSelectedId (percent, juce::sendNotificationSync); }

    /** A pop-over opened by the button of that name at 200 %: twice its size, with what
        checkInside checks of what is in it, at the window's scale, and kept as the picture
        fileName; then at every zoom whole in the window, above its button or below it. */
    template <typename Panel>
    void expectPopOverTakesTheZoom (const juce::String& buttonName, bool below, const juce::String& fileName,
                                    const std::function<void (NuvelEditor&, Panel&)>& checkInside)
    {
        auto editor = open();
        choose (*editor, 200);
        auto& button = named<juce::Button> (canvasOf (*editor), buttonName);
        click (button);
        auto* panel = findFirst<Panel> (*editor);
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (inWindow (*editor, *panel).getWidth(), 2 * Panel::width);
        EXPECT_EQ (inWindow (*editor, *panel).getHeight(), 2 * Panel::height);
        checkInside (*editor, *panel);
        EXPECT_FLOAT_EQ (juce::Component::getApproximateScaleFactorForComponent (panel), 2.0f);
        ASSERT_NO_FATAL_FAILURE (snapshot (*editor, fileName));

        expectWholeAtEveryZoom<Panel> (*editor, button, below);
    }

    /** What the settings file says, or "" when there is none. */
    juce::String settingsText() const { return settingsFile().loadFileAsString(); }
    juce::File settingsFile() const { return config.folder.getChildFile ("nuvel/settings.json"); }

    // Menus are windows of their own, which the server is asked to show. A host keeps the X
    // errors of its windows to itself, as here.
    QuietXErrors quietXErrors;
    ConfigHome config;
    std::optional<StandInScreen> screen { std::in_place, largeScreen };
    NuvelProcessor processor;
};

struct FitCase
{
    int wanted;
    float hostScale;
    juce::Rectangle<int> workArea;
    int fitting;
};
} // namespace

// The window with room for a title bar and a host's bar above it (16 across, 64 down).
TEST (ZoomMenu, FindsTheLargestZoomThatFitsTheScreen)
{
    const FitCase cases[] {
        { 300, 1.0f, largeScreen, 250 },         // 3360 x 2460 is too tall; 2800 x 2050 fits
        { 250, 1.0f, largeScreen, 250 },
        { 150, 1.0f, fullHdScreen, 100 },        // 1400 x 1025 leaves no room for the bars
        { 125, 1.0f, { 0, 0, 1920, 1200 }, 125 },
        { 100, 1.0f, { 0, 0, 1280, 720 }, 75 },
        { 200, 2.0f, largeScreen, 125 },         // the host's scale counts: 2800 x 2050 on screen
        { 100, 1.5f, fullHdScreen, 75 },
        { 100, 1.0f, { 0, 0, 800, 600 }, 75 },   // none fits: the smallest
        { 150, 1.0f, {}, 150 },                  // no screen to fit
    };

    for (const auto& c : cases)
        EXPECT_EQ (nuvel::editor::largestFittingZoom (c.wanted, juce::Point<float> (1120.0f, 820.0f) * c.hostScale, c.workArea), c.fitting)
            << c.wanted << " % at " << c.hostScale << " on " << c.workArea.toString();
}

TEST_F (EditorZoomTest, TheWindowAndAPopOverAt200Percent)
{
    auto editor = open();
    choose (*editor, 200);

    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 2240, 1640));
    EXPECT_FLOAT_EQ (canvasOf (*editor).getTransform().mat00, 2.0f);
    EXPECT_EQ (zoomMenuOf (*editor).getText(), "200 %");
    const auto window = snapshot (*editor, "editor-200.png");
    EXPECT_EQ (window.getWidth(), 2240);
    EXPECT_TRUE (near (window.getPixelAt (2 * 47, 2 * 310), nuvel::editor::deepColour, 1)) << "the lit MAJ pad, twice as far in";

    auto& details = named<juce::Button> (canvasOf (*editor), "DETAILS  +");
    click (details);
    auto* panel = findFirst<nuvel::editor::AdvancedPanel> (*editor);
    ASSERT_NE (panel, nullptr);
    const auto panelArea = inWindow (*editor, *panel);
    EXPECT_EQ (panelArea.getWidth(), 980);
    EXPECT_EQ (panelArea.getHeight(), 700);
    EXPECT_LT (panelArea.getBottom(), inWindow (*editor, details).getY()) << "above its button";
    ASSERT_NO_FATAL_FAILURE (snapshot (*editor, "editor-details-200.png"));

    // Whatever opens from the window takes its zoom: the pop-overs, the tooltips, the text
    // fields and the menus (which the framework scales by their component's scale).
    auto& tooltips = require (findFirst<juce::TooltipWindow> (*editor), "tooltips");
    auto& valueField = require (findFirst<juce::Label> (named<juce::Slider> (canvasOf (*editor), "TONE")), "a knob's value");
    for (juce::Component* opened : { (juce::Component*) panel, (juce::Component*) &tooltips, (juce::Component*) &valueField,
                                     (juce::Component*) &named<juce::ComboBox> (canvasOf (*editor), "Instrument preset") })
        EXPECT_FLOAT_EQ (juce::Component::getApproximateScaleFactorForComponent (opened), 2.0f) << opened->getName();
}

// The pattern editor scales with the window: at 200 % its 32 columns are twice as wide, and at
// every zoom it lies whole in the window, above the button that opened it.
TEST_F (EditorZoomTest, ThePatternEditorTakesTheWindowsZoom)
{
    using nuvel::editor::PatternEditor;
    using nuvel::editor::PatternGrid;
    const auto columnsTwiceAsWide = [] (NuvelEditor& editor, PatternEditor& panel)
    {
        auto& grid = require (findFirst<PatternGrid> (panel), "the step grid");
        EXPECT_EQ (inWindow (editor, grid).getWidth(), 2000);
        EXPECT_EQ (editor.getLocalArea (&grid, PatternGrid::columnArea (31)).getWidth(), 60) << "the last of the 32 columns";
    };
    expectPopOverTakesTheZoom<PatternEditor> ("EDIT PATTERN  +", false, "editor-pattern-200.png", columnsTwiceAsWide);
}

// The progression editor too: at 200 % its cards are twice as wide; at every zoom it lies whole in
// the window, below the button that opened it.
TEST_F (EditorZoomTest, TheProgressionEditorTakesTheWindowsZoom)
{
    using nuvel::editor::ProgressionEditor;
    using nuvel::editor::ProgressionLane;
    processor.setProgression (factoryProgressions()[0].progression, factoryProgressions()[0].name);
    const auto cardsTwiceAsWide = [] (NuvelEditor& editor, ProgressionEditor& panel)
    {
        auto& lane = require (findFirst<ProgressionLane> (panel), "the lane");
        EXPECT_EQ (editor.getLocalArea (&lane, ProgressionLane::cardArea (31)).getWidth(), 2 * ProgressionLane::cardWidth) << "the last of the 32 cards";
    };
    expectPopOverTakesTheZoom<ProgressionEditor> ("EDIT PROGRESSION", true, "editor-progression-200.png", cardsTwiceAsWide);
}

TEST_F (EditorZoomTest, AMenuOpensAtTheWindowsZoom)
{
    auto editor = open();
    choose (*editor, 150);

    auto& presets = named<juce::ComboBox> (canvasOf (*editor), "Instrument preset");
    presets.showPopup();
    deliverPendingMessages();

    juce::Component* menu = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* shown = juce::Desktop::getInstance().getComponent (i); shown != editor.get())
            menu = shown;
    ASSERT_NE (menu, nullptr);
    EXPECT_FLOAT_EQ (menu->getDesktopScaleFactor(), 1.5f);

    juce::PopupMenu::dismissAllActiveMenus();
    deliverPendingMessages();
}

TEST_F (EditorZoomTest, TheChosenZoomIsTheDefaultOfNewWindows)
{
    EXPECT_EQ (nuvel::editor::userSettings::file(), settingsFile()) << "in the config folder";
    EXPECT_FALSE (settingsFile().exists()) << "nothing is written before a choice";

    {
        auto editor = open();
        EXPECT_EQ (editor->getWidth(), 1120);
        EXPECT_EQ (zoomMenuOf (*editor).getText(), "100 %");
        choose (*editor, 150);
    }

    const auto written = juce::JSON::parse (settingsText());
    EXPECT_EQ ((int) written.getProperty ("zoom", 0), 150);

    auto editor = open();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1680, 1230));
    EXPECT_EQ (zoomMenuOf (*editor).getText(), "150 %");

    // What else the file holds stays.
    ASSERT_TRUE (settingsFile().replaceWithText (R"({ "theme": "dark", "zoom": 150 })"));
    choose (*editor, 125);
    const auto rewritten = juce::JSON::parse (settingsText());
    EXPECT_EQ ((int) rewritten.getProperty ("zoom", 0), 125);
    EXPECT_EQ (rewritten.getProperty ("theme", {}).toString(), "dark");
    EXPECT_EQ (editor->getWidth(), 1400);
}

TEST_F (EditorZoomTest, ADamagedSettingsFileIsIgnored)
{
    juce::String tooLarge (R"({ "zoom": 150, "notes": ")");
    tooLarge << juce::String::repeatedString ("x", (int) nuvel::editor::userSettings::maxFileBytes) << "\" }";

    const juce::String contents[] { "", "not JSON", "[ 150 ]", R"({ "zoom": "150" })", R"({ "zoom": 130 })",
                                    R"({ "zoom": 150.5 })", R"({ "zoom": -150 })", R"({ "zoom": 1e300 })",
                                    R"({ "zoom": null })", juce::String::fromUTF8 ("\xff\xfe\x00\x01", 4), tooLarge,
                                    // Nested deeper than the framework's reader can recurse.
                                    juce::String::repeatedString ("[", 60000) };

    for (const auto& content : contents)
    {
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (settingsFile().replaceWithText (content));
        auto editor = open();
        EXPECT_EQ (editor->getWidth(), 1120) << content.substring (0, 40);

        // A choice replaces what could not be read.
        choose (*editor, 125);
        EXPECT_EQ ((int) juce::JSON::parse (settingsText()).getProperty ("zoom", 0), 125) << content.substring (0, 40);
    }

    // A folder where the file should be, with something in it: nothing read, nothing written
    // over it, the zoom still applied.
    ASSERT_TRUE (settingsFile().deleteFile());
    ASSERT_TRUE (settingsFile().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile().getChildFile ("kept.txt").replaceWithText ("x"));
    auto editor = open();
    EXPECT_EQ (editor->getWidth(), 1120);
    choose (*editor, 200);
    EXPECT_EQ (editor->getWidth(), 2240);
    EXPECT_TRUE (settingsFile().getChildFile ("kept.txt").existsAsFile());
}

TEST_F (EditorZoomTest, AWindowOpensNoLargerThanItsScreen)
{
    ASSERT_TRUE (nuvel::editor::userSettings::writeZoom (300).wasOk());

    // On a screen of 1920 x 1080 the largest that fits is 100 %, and the larger zooms are
    // offered dimmed; on one of 3840 x 2160, 250 %. The choice of 300 % is kept for a screen
    // that can take it.
    struct Case
    {
        juce::Rectangle<int> screen;
        int width;
        int largestEnabled;
    };

    for (const auto& c : { Case { fullHdScreen, 1120, 100 }, Case { largeScreen, 2800, 250 } })
    {
        screen.emplace (c.screen);
        auto editor = open();
        EXPECT_EQ (editor->getWidth(), c.width) << c.screen.toString();
        EXPECT_EQ (nuvel::editor::userSettings::readZoom(), 300);

        auto& menu = zoomMenuOf (*editor);
        menu.showPopup();
        juce::PopupMenu::dismissAllActiveMenus();
        deliverPendingMessages();
        for (const auto percent : nuvel::editor::zoomPercents)
            EXPECT_EQ (menu.isItemEnabled (percent), percent <= c.largestEnabled) << percent << " % on " << c.screen.toString();
    }
}

// As the wrappers do: the VST3 wrapper with a host's content scale, the LV2 wrapper with the
// host's ui:scaleFactor. The VST3 wrapper puts the window back to its size before the scale
// right after.
TEST_F (EditorZoomTest, FollowsTheHostsScale)
{
    auto editor = open();
    const auto before = editor->getBounds();
    editor->setScaleFactor (2.0f);
    editor->setBounds (before);
    deliverPendingMessages();

    // 100 % of the design size in the host's pixels is twice the design size.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1120, 820));
    EXPECT_EQ (editor->getBoundsInParent(), juce::Rectangle<int> (0, 0, 2240, 1640));
    EXPECT_EQ (zoomMenuOf (*editor).getText(), "100 %") << "the user's zoom";
    EXPECT_FLOAT_EQ (juce::Component::getApproximateScaleFactorForComponent (&named (canvasOf (*editor), "Instrument preset")), 2.0f);

    // The user's zoom multiplies it.
    choose (*editor, 125);
    EXPECT_EQ (editor->getBoundsInParent(), juce::Rectangle<int> (0, 0, 2800, 2050));
    EXPECT_FLOAT_EQ (juce::Component::getApproximateScaleFactorForComponent (&named (canvasOf (*editor), "Instrument preset")), 2.5f);

    // A scale that makes the window too large for its screen: the zoom that fits, and the
    // choice kept.
    screen.emplace (fullHdScreen);
    editor->setScaleFactor (1.5f);
    deliverPendingMessages();
    EXPECT_EQ (editor->getBoundsInParent(), juce::Rectangle<int> (0, 0, 1260, 923)) << "840 x 615 at 1.5";
    EXPECT_EQ (zoomMenuOf (*editor).getText(), "75 %");
    EXPECT_EQ (nuvel::editor::userSettings::readZoom(), 125);
}
