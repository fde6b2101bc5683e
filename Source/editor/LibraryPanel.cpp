#include "editor/LibraryPanel.h"

#include "editor/Style.h"

namespace nuvel::editor
{
namespace
{
constexpr float margin = 30.0f;

const juce::Rectangle<int> noticeArea { 342, 56, 688, 18 };
} // namespace

LibraryPanel::LibraryPanel()
{
    // The panel, not its first control, takes the keyboard focus when it opens: no control looks
    // chosen before the player has touched one, and Escape still closes it.
    setWantsKeyboardFocus (true);
}

void LibraryPanel::setNotice (const juce::String& text, bool lasting)
{
    if (notice.set (text, lasting))
        repaint (noticeArea);
}

void LibraryPanel::showNoticesOf (LibraryMenu& menu)
{
    menu.onNotice = [this] (const juce::String& text, bool failed) { setNotice (text, failed); };
}

void LibraryPanel::tickNotice()
{
    if (notice.tick())
        repaint (noticeArea);
}

void LibraryPanel::drawNotice (juce::Graphics& g, juce::Colour colour) const
{
    g.setColour (colour);
    g.setFont (font (11.5f, false));
    g.drawFittedText (notice.text(), noticeArea, juce::Justification::centredRight, 1);
}

void LibraryPanel::drawRules (juce::Graphics& g, std::initializer_list<int> heights)
{
    g.setColour (lineColour);
    for (const auto y : heights)
        g.drawHorizontalLine (y, margin, (float) width - margin);
}
} // namespace nuvel::editor
