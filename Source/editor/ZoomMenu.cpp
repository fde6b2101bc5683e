/*
 * Lists the offered zooms in a menu and works out which of them fit a screen. Each percent doubles
 * as its item's id, so choosing, showing and dimming need no lookup. A choice leaves through
 * onChoose, while show changes the display without notifying, so it cannot set off another choice.
 */
#include "editor/ZoomMenu.h"

#include <algorithm>

namespace nuvel::editor
{
namespace
{
// Left free around the window: its title bar, and the bar a host puts above a plug-in.
constexpr int roomAcross = 16;
constexpr int roomDown = 64;

juce::String textOf (int percent)
{
    return juce::String (percent) + " %";
}
} // namespace

bool isOfferedZoom (int percent)
{
    return std::find (zoomPercents.begin(), zoomPercents.end(), percent) != zoomPercents.end();
}

juce::Rectangle<int> workAreaFor (const juce::Component& component)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = component.isShowing() ? displays.getDisplayForRect (component.getScreenBounds())
                                                : displays.getDisplayForPoint (juce::Desktop::getMousePosition());
    return display != nullptr ? display->userArea : juce::Rectangle<int>();
}

int largestFittingZoom (int wanted, juce::Point<float> fullSize, juce::Rectangle<int> workArea)
{
    if (workArea.isEmpty())
        return wanted;

    const auto fits = [&] (int percent)
    {
        const auto size = fullSize * ((float) percent / 100.0f);
        return size.x + (float) roomAcross <= (float) workArea.getWidth() && size.y + (float) roomDown <= (float) workArea.getHeight();
    };

    // The list ascends, so the last match is the largest. With 1000 x 700 in a 1920 x 1040 area
    // and 200 wanted, 150 needs 1114 down and fails, 125 needs 939 and is returned.
    auto fitting = zoomPercents.front();
    for (const auto percent : zoomPercents)
        if (percent <= wanted && fits (percent))
            fitting = percent;
    return fitting;
}

ZoomMenu::ZoomMenu()
{
    setName ("Zoom");
    setTooltip ("The window's size. New windows open at the zoom you choose here, or at the largest that fits the screen.");
    for (const auto percent : zoomPercents)
        addItem (textOf (percent), percent);

    onChange = [this]
    {
        // The id is 0 when the text shown belongs to no item, which is no choice to report.
        if (const auto percent = getSelectedId(); percent > 0 && onChoose)
            onChoose (percent);
    };
}

void ZoomMenu::show (float zoom)
{
    const auto percent = juce::roundToInt (zoom * 100.0f);
    if (isOfferedZoom (percent))
        setSelectedId (percent, juce::dontSendNotification);
    else
        setText (textOf (percent), juce::dontSendNotification);
}

void ZoomMenu::showPopup()
{
    // Asked anew at each opening, since the window may have moved to another screen.
    const auto largest = largestFitting();
    for (const auto percent : zoomPercents)
        setItemEnabled (percent, percent <= largest);

    juce::ComboBox::showPopup();
}
} // namespace nuvel::editor
