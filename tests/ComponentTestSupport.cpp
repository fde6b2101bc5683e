/*
 * Swaps Xlib's process-wide handler of protocol errors for one that does nothing.
 */
#include "ComponentTestSupport.h"

#include <X11/Xlib.h>

namespace componentTests
{
QuietXErrors::QuietXErrors()
    : hostsHandler (reinterpret_cast<void (*)()> (XSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; })))
{
}

// Overlapping instances must end in reverse order, or a silent handler stays installed.
QuietXErrors::~QuietXErrors() { XSetErrorHandler (reinterpret_cast<XErrorHandler> (hostsHandler)); }
} // namespace componentTests
