#include "ComponentTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// A file dragged out of a window, as the X server sees it: what types the drag offers to the
// window it is dropped on.

using namespace componentTests;

namespace
{
/** The types a window's drag offers, read from the server on a connection of the test's own. */
int typesOffered (::Display* display, ::Window window)
{
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty (display, window, XInternAtom (display, "XdndTypeList", False), 0, 64, False, XA_ATOM, &type, &format,
                        &count, &remaining, &data);
    if (data != nullptr)
        XFree (data);
    return (int) count;
}

/** The mouse button goes up over the window, where nothing takes the drop: the drag ends. */
void releaseTheButton (::Display* display, ::Window window)
{
    XEvent release {};
    release.xbutton.type = ButtonRelease;
    release.xbutton.display = display;
    release.xbutton.window = window;
    release.xbutton.root = DefaultRootWindow (display);
    release.xbutton.button = Button1;
    release.xbutton.same_screen = True;
    XSendEvent (display, window, True, ButtonReleaseMask, &release);
    XFlush (display);

    for (int i = 0; i < 20; ++i)
    {
        deliverPendingMessages();
        juce::Thread::sleep (5);
    }
}
} // namespace

TEST (ExternalDrag, EveryDragOffersItsFileTypeOnce)
{
    // A plug-in's host keeps the X errors of its windows to itself, as here: without a window
    // manager the framework names a few of its atoms that do not exist.
    QuietXErrors quietXErrors;

    juce::Component window;
    window.setBounds (100, 100, 240, 120);
    OnDesktop shown { window };
    window.setVisible (true);
    deliverPendingMessages();

    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto handle = (::Window) (juce::pointer_sized_int) window.getWindowHandle();

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("dragged", ".mid", false);
    ASSERT_TRUE (file.replaceWithText ("x"));

    for (int drag = 1; drag <= 3; ++drag)
    {
        ASSERT_TRUE (juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, &window)) << drag;
        XSync (display, False);
        EXPECT_EQ (typesOffered (display, handle), 1) << "drag " << drag << " offers text/uri-list once";
        releaseTheButton (display, handle);
    }

    XCloseDisplay (display);
    file.deleteFile();
}
