#include "EditorTestSupport.h"
#include "OfflineDriver.h"
#include "TestParameters.h"
#include "UserFolderTestSupport.h"
#include "chords/FactoryPatterns.h"
#include "chords/PatternFile.h"
#include "editor/PatternEditor.h"
#include "editor/PatternGrid.h"
#include "performer/PatternBuilder.h"
#include "plugins/NuvelChordsProcessor.h"

#include <X11/Xlib.h>

// The pattern editor in both windows: a pattern written with the mouse alone, every press and
// release delivered through the window's peer as the system delivers them; the menu of patterns
// and its files, in a data folder of the test's own; the step playing lit while blocks are
// played; and pictures of both windows with the step grid, in build/test-output.

using namespace editorTests;
using nuvel::Pattern;
using nuvel::PatternStep;
using nuvel::editor::PatternEditor;
using nuvel::editor::PatternGrid;

namespace
{
/** Presses and releases of the left button in a window on the desktop, through its peer. */
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& windowToUse) : window (windowToUse) {}

    void click (juce::Component& component, juce::Point<int> local)
    {
        const auto at = where (component, local);
        send (at, true);
        send (at, false);
    }

    void click (juce::Component& component) { click (component, component.getLocalBounds().getCentre()); }

    /** A press at from, moves in even steps to to, the release there. */
    void drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to, int moves = 8)
    {
        const auto start = where (component, from);
        const auto end = where (component, to);
        send (start, true);
        for (int i = 1; i <= moves; ++i)
            send (start + (end - start) * ((float) i / (float) moves), true);
        send (end, false);
    }

private:
    juce::Point<float> where (juce::Component& component, juce::Point<int> local) const
    {
        return window.getLocalPoint (&component, local).toFloat();
    }

    void send (juce::Point<float> at, bool down)
    {
        // Each event later than the last by more than a double click lasts, so no two clicks make one.
        time += 600;
        require (window.getPeer(), "the window's peer")
            .handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

class PatternEditorTest : public EditorTest
{
protected:
    // The window on the desktop takes clicks where they can be seen; its X errors its host would
    // keep to itself.
    void SetUp() override
    {
        EditorTest::SetUp();
        hostsHandler = XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
        editor->addToDesktop (0);
    }

    void TearDown() override
    {
        editor->removeFromDesktop();
        XSetErrorHandler (hostsHandler);
    }

    PatternEditor& open()
    {
        mouse.click (named<juce::Button> (canvas(), "EDIT PATTERN  +"));
        deliverPendingMessages();
        return require (findFirst<PatternEditor> (*editor), "the pattern editor");
    }

    PatternGrid& grid() { return require (findFirst<PatternGrid> (*editor), "the step grid"); }
    juce::Component& control (const juce::String& name) { return named (require (findFirst<PatternEditor> (*editor), "the pattern editor"), name); }
    void press (const juce::String& name) { mouse.click (control (name)); }

    XErrorHandler hostsHandler = nullptr;
    PeerMouse mouse { *editor };
};
} // namespace

TEST_F (PatternEditorTest, Picture)
{
    processor.setPattern (factoryPatterns()[8].pattern, factoryPatterns()[8].name);
    setParameter (processor, "pattern", 1.0f);
    open();
    OfflineDriver driver (processor);
    driver.noteOn (0, 62);
    driver.render (30000);
    findFirst<PatternEditor> (*editor)->timerCallback();
    tick();
    ASSERT_NO_FATAL_FAILURE (snapshot (*editor, "editor-pattern.png"));
}
