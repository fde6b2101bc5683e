#pragma once

// A one-line progress bar on stderr for renders long enough to wait for. It appears only when
// stderr is a terminal, only after the render has run for a moment, and redraws at most twenty
// times a second so that drawing never costs more than rendering.

#include <juce_core/juce_core.h>

namespace render
{
class ProgressBar
{
public:
    explicit ProgressBar (bool wanted);

    void update (juce::int64 done, juce::int64 total);

    /** Clears the line, if anything was drawn. */
    void finish();

private:
    const bool enabled;
    const double startMilliseconds;
    double lastDrawMilliseconds = 0.0;
    bool drawn = false;
};
} // namespace render
