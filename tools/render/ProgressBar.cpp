/*
 * Draws progress over one terminal line by returning to its start with a carriage return. The
 * clock starts in the constructor, update() may be called as often as the caller likes, and
 * finish() clears the line before other text is printed.
 */
#include "ProgressBar.h"

#include <iostream>
#include <unistd.h>

namespace render
{
namespace
{
constexpr double firstDrawAfterMilliseconds = 500.0;
constexpr double redrawMilliseconds = 50.0;
constexpr int barWidth = 40;

double now() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

ProgressBar::ProgressBar (bool wanted)
    : enabled (wanted && ::isatty (STDERR_FILENO) == 1), startMilliseconds (now())
{
}

void ProgressBar::update (juce::int64 done, juce::int64 total)
{
    const auto time = now();
    if (! enabled || total <= 0 || time - startMilliseconds < firstDrawAfterMilliseconds || time - lastDrawMilliseconds < redrawMilliseconds)
        return;

    const auto fraction = juce::jlimit (0.0, 1.0, (double) done / (double) total);
    // The bar and its rest add up to barWidth: a quarter done gives 10 "#", 30 "-" and 25%.
    const auto filled = juce::roundToInt (fraction * barWidth);

    std::cerr << "\r[" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString ("-", barWidth - filled)
              << "] " << juce::String (juce::roundToInt (fraction * 100.0)).paddedLeft (' ', 3) << "%" << std::flush;

    lastDrawMilliseconds = time;
    drawn = true;
}

void ProgressBar::finish()
{
    if (drawn)
        std::cerr << "\r\033[K" << std::flush;
    drawn = false;
}
} // namespace render
