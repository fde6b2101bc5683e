#pragma once

// ZoomMenu is the header's zoom control: a small menu of the zooms the window offers, from 75 to
// 300 percent of its design size, showing the zoom in force ("100 %"). The zooms at which the
// window would not fit its screen are offered dimmed. What a zoom means for the window, and that
// the choice is kept for new windows, is the editor's: the menu only reports the choice.
//
// Beside it, what the editor needs to choose a zoom that fits: the screen's work area, and the
// largest zoom offered at which a window fits it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace nuvel::editor
{
/** The zooms offered, in percent of the design size, smallest first. */
inline constexpr std::array<int, 7> zoomPercents { 75, 100, 125, 150, 200, 250, 300 };

bool isOfferedZoom (int percent);

/** The work area of the screen component is shown on, else of the one under the mouse (where the
    user just asked for a window); empty without a screen. */
juce::Rectangle<int> workAreaFor (const juce::Component& component);

/** The largest offered zoom, at most wanted, at which a window of fullSize at 100 % (in screen
    pixels) fits workArea with room for a title bar and a host's bar above it; the smallest when
    none fits, and wanted when there is no work area to fit. */
int largestFittingZoom (int wanted, juce::Point<float> fullSize, juce::Rectangle<int> workArea);

class ZoomMenu : public juce::ComboBox
{
public:
    ZoomMenu();

    /** Shows a zoom, given as a scale (1 is 100 %); one between the offered ones shows rounded. */
    void show (float zoom);

    /** Offers dimmed the zooms above the largest that fits, which it asks for as it opens. */
    void showPopup() override;

    /** The largest zoom that fits the screen now. */
    std::function<int()> largestFitting = [] { return zoomPercents.back(); };

    /** A zoom was chosen, in percent. */
    std::function<void (int percent)> onChoose;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomMenu)
};
} // namespace nuvel::editor
