#pragma once

// Generic helpers for tests of any component: lookup of children by type, predicate or name,
// two ways of clicking a button, a mouse drag, the mouse of a window on the desktop, colour
// comparison with a tolerance, snapshots saved as PNG images under the build folder for a person
// to look at, a count of the paints the framework makes of a component on screen, a screen of
// any size standing in for the real one, and windows on the desktop with their X errors kept quiet.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace juce
{
// The framework's own dispatcher of one batch of pending messages; this build disables modal
// loops, so the tests reach it directly to play a host's event loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace componentTests
{
/** The found component, or an exception naming what is missing, so a test stops instead of
    dereferencing null. */
template <typename Type>
Type& require (Type* found, const juce::String& what)
{
    if (found == nullptr)
        throw std::runtime_error ("missing component: " + what.toStdString());

    return *found;
}

/** The first direct child of parent of the given type that matches. */
template <typename Type, typename Predicate>
Type* findChild (juce::Component& parent, Predicate matches)
{
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && matches (*typed))
            return typed;

    return nullptr;
}

/** The first component of the given type below root, depth first, that matches. */
template <typename Type, typename Predicate>
Type* findDescendant (juce::Component& root, Predicate matches)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && matches (*typed))
            return typed;
        if (auto* found = findDescendant<Type> (*child, matches))
            return found;
    }
    return nullptr;
}

template <typename Type = juce::Component>
Type* findNamed (juce::Component& root, const juce::String& name)
{
    return findDescendant<Type> (root, [&name] (Type& component) { return component.getName() == name; });
}

template <typename Type>
Type* findFirst (juce::Component& root)
{
    return findDescendant<Type> (root, [] (Type&) { return true; });
}

template <typename Type = juce::Component>
Type& named (juce::Component& root, const juce::String& name)
{
    return require (findNamed<Type> (root, name), name);
}

/** The text a slider's value box shows. */
inline juce::String shownText (juce::Slider& slider)
{
    return findFirst<juce::Label> (slider)->getText();
}

/** Where component lies in window, one of its parents, through every scale between them. */
inline juce::Rectangle<int> inWindow (juce::Component& window, juce::Component& component)
{
    return window.getLocalArea (&component, component.getLocalBounds());
}

/** Delivers every message already posted to the message thread (clicks, call-out dismissals). */
inline void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Runs the message loop, as a host's event loop does (timers fire, windows paint), until
    condition holds or limit has passed, however busy the machine; whether it holds. */
template <typename Condition>
bool runMessageLoopUntil (Condition condition, juce::RelativeTime limit)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + limit.inSeconds() * 1000.0;
    while (! condition() && juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return condition();
}

/** Runs the message loop for a while, as a host's event loop does: timers fire, windows paint. */
inline void runMessageLoop (juce::RelativeTime duration)
{
    runMessageLoopUntil ([] { return false; }, duration);
}

/** Counts the framework's paints of a component (a paint of a child is the child's own) and what
    they covered, in the component's coordinates, to the nearest few pixels. It stands in the
    framework's place for a cached picture of the component, which owns it from then on; it keeps
    no picture and lets every repaint through. */
class PaintCounter : public juce::CachedComponentImage
{
public:
    static PaintCounter& install (juce::Component& component)
    {
        auto* counter = new PaintCounter (component);
        component.setCachedComponentImage (counter);
        return *counter;
    }

    int paints() const noexcept { return paintCount; }

    void forget()
    {
        paintCount = 0;
        covered.clear();
    }

    /** Whether every area painted lies within one of these. The framework tells the areas apart
        only where the component is drawn unscaled; scaled, it gives their bounds. */
    bool paintedOnlyWithin (const std::vector<juce::Rectangle<int>>& areas) const
    {
        for (const auto& cell : covered)
            if (std::none_of (areas.begin(), areas.end(), [&cell] (const auto& area) { return area.expanded (cellSize).contains (cell); }))
                return false;
        return true;
    }

    void paint (juce::Graphics& g) override
    {
        // The framework gives the bounds of the areas to paint, not the areas: each cell of a
        // grid is asked whether it is among them.
        ++paintCount;
        const auto bounds = g.getClipBounds();
        for (auto y = bounds.getY() - bounds.getY() % cellSize; y < bounds.getBottom(); y += cellSize)
            for (auto x = bounds.getX() - bounds.getX() % cellSize; x < bounds.getRight(); x += cellSize)
                if (const juce::Rectangle<int> cell (x, y, cellSize, cellSize); g.clipRegionIntersects (cell))
                    covered.addWithoutMerging (cell);

        owner.paintEntireComponent (g, false);
    }

    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

private:
    static constexpr int cellSize = 4;

    explicit PaintCounter (juce::Component& component) : owner (component) {}

    juce::Component& owner;
    int paintCount = 0;
    juce::RectangleList<int> covered;
};

/** While it lives, the framework sees one screen whose work area is workArea instead of the real
    ones, as it would on another computer. */
class StandInScreen
{
public:
    explicit StandInScreen (juce::Rectangle<int> workArea)
        : displays (const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays())), real (displays.displays)
    {
        juce::Displays::Display screen {};
        screen.isMain = true;
        screen.totalArea = workArea;
        screen.userArea = workArea;
        screen.topLeftPhysical = workArea.getTopLeft();
        screen.scale = 1.0;
        screen.dpi = 96.0;
        displays.displays = { screen };
    }

    ~StandInScreen() { displays.displays = real; }

private:
    juce::Displays& displays;
    const juce::Array<juce::Displays::Display> real;

    JUCE_DECLARE_NON_COPYABLE (StandInScreen)
};

/** While it lives, the X errors of the framework's windows (menus, windows on the desktop) are
    kept to the application, as a host keeps them: without a window manager the framework names a
    few of its atoms that do not exist. Then the handler it replaced is back. */
class QuietXErrors
{
public:
    QuietXErrors();
    ~QuietXErrors();

private:
    // The replaced handler, as a plain function pointer, so that no header needs X's own.
    void (*hostsHandler)();

    JUCE_DECLARE_NON_COPYABLE (QuietXErrors)
};

/** While it lives, component is a window of its own on the desktop. Made after a QuietXErrors,
    it ends first: the window is gone before X errors are heard again. */
class OnDesktop
{
public:
    explicit OnDesktop (juce::Component& componentToShow) : component (componentToShow) { component.addToDesktop (0); }
    ~OnDesktop() { component.removeFromDesktop(); }

private:
    juce::Component& component;

    JUCE_DECLARE_NON_COPYABLE (OnDesktop)
};

/** A click as the framework performs it: posted, then delivered. Delivering also runs any other
    pending message, such as a timer tick. */
inline void click (juce::Button& button)
{
    button.triggerClick();
    deliverPendingMessages();
}

/** Calls the handler a click would call, toggling first as a click would, without touching the
    message queue: for tests that must not run other pending messages, such as a polling
    component's timer. */
inline void runClickHandler (juce::Button& button)
{
    if (button.getClickingTogglesState())
        button.setToggleState (! button.getToggleState(), juce::dontSendNotification);

    button.onClick();
}

/** A press in the middle of component and a move of 40 pixels to the right in two steps, then the
    release, delivered straight to the component as the framework would deliver them. */
inline void dragOut (juce::Component& component)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto start = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const auto at = [&] (float distance)
    {
        return juce::MouseEvent (source, start.translated (distance, 0.0f), juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, now, start, now, 1, distance > 0.0f);
    };

    component.mouseDown (at (0.0f));
    component.mouseDrag (at (20.0f));
    component.mouseDrag (at (40.0f));
    component.mouseUp (at (40.0f));
}

/** Presses and releases of the left button in a window on the desktop, through its peer, as the
    system delivers them: the framework finds the component under the pointer. */
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& windowToUse) : window (windowToUse) {}

    void click (juce::Component& component, juce::Point<int> local)
    {
        press (component, local);
        release (component, local);
    }

    void click (juce::Component& component) { click (component, component.getLocalBounds().getCentre()); }

    /** The button held down over a point of a component, until release. */
    void press (juce::Component& component, juce::Point<int> local) { send (where (component, local), true); }
    void press (juce::Component& component) { press (component, component.getLocalBounds().getCentre()); }
    void release (juce::Component& component, juce::Point<int> local) { send (where (component, local), false); }
    void release (juce::Component& component) { release (component, component.getLocalBounds().getCentre()); }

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

/** True when every channel of a differs from b by at most tolerance (of 255). */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** Whether two pictures are the same, pixel for pixel. */
inline bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** How many pixels of area are within tolerance of colour. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}

/** The height in pixels that marks within tolerance of colour take up in area: from the
    highest row holding one to the lowest. */
inline int inkHeight (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int top = -1, bottom = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        if (countNear (image, { area.getX(), y, area.getWidth(), 1 }, colour, tolerance) > 0)
        {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

/** Whether a combo box shows its text whole on one line, drawn in ink: as a single line of marks,
    and narrow enough that the framework squashes it into the text area rather than cutting it. */
inline ::testing::AssertionResult showsWholeOnOneLine (juce::ComboBox& box, juce::Colour ink)
{
    auto& label = require (findFirst<juce::Label> (box), "the text of " + box.getName());
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    const auto width = label.getFont().getStringWidthFloat (box.getText());
    const auto height = inkHeight (box.createComponentSnapshot (box.getLocalBounds()), box.getLocalBounds(), ink, 60);

    if (height == 0 || (float) height > label.getFont().getHeight() * 1.3f)
        return ::testing::AssertionFailure() << "'" << box.getText() << "' takes " << height << " pixels of height";
    if (width * juce::Font::getDefaultMinimumHorizontalScaleFactor() > (float) textArea.getWidth())
        return ::testing::AssertionFailure() << "'" << box.getText() << "' is cut: " << width << " pixels wide for " << textArea.getWidth();
    return ::testing::AssertionSuccess();
}

/** Keeps image as the PNG file fileName under the test output folder. A folder or file that
    cannot be made is a fatal failure of this call, so a caller stops there with
    ASSERT_NO_FATAL_FAILURE. */
inline void savePng (const juce::Image& image, const juce::String& fileName)
{
    const juce::File folder (NUVEL_TEST_OUTPUT_DIR);
    ASSERT_TRUE (folder.createDirectory().wasOk()) << folder.getFullPathName();

    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream)) << file.getFullPathName();
}

/** Renders a component off screen and, given a file name, keeps the picture under the test
    output folder. */
inline juce::Image snapshot (juce::Component& component, const juce::String& fileName = {})
{
    auto image = component.createComponentSnapshot (component.getLocalBounds());

    if (fileName.isNotEmpty())
        savePng (image, fileName);

    return image;
}
} // namespace componentTests
