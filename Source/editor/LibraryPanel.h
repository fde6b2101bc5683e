#pragma once

// LibraryPanel is the frame the pattern and progression editors share: a pop-over of one size
// whose library menu sits at the top right with what became of its last file beside it, whose
// captions stand over their controls and whose rules run across it. The panel takes the keyboard
// focus when it opens. Message thread only.

#include "editor/LibraryMenu.h"
#include "editor/Widgets.h"

namespace nuvel::editor
{
class LibraryPanel : public juce::Component,
                     public juce::Timer
{
public:
    static constexpr int width = 1060;
    static constexpr int height = 486;

    /** What became of the last file, as shown beside the menu; empty once put away. */
    const juce::String& noticeShown() const noexcept { return notice.text(); }
    /** Shows what became of a file: for a moment, or until the next choice or edit (lasting). */
    void setNotice (const juce::String& text, bool lasting);

    /** A caption over a control of the panel. */
    struct Caption
    {
        const char* text;
        juce::Rectangle<int> area;
    };

protected:
    static inline const juce::Rectangle<int> menuBounds { 730, 15, 300, 36 };

    LibraryPanel();

    /** Shows what became of the menu's files beside it. */
    void showNoticesOf (LibraryMenu& menu);
    /** One tick of the timer gone for the notice. */
    void tickNotice();

    /** The captions, in the colour and font drawPanelHeading leaves. */
    template <size_t count>
    static void drawCaptions (juce::Graphics& g, const Caption (&captions)[count])
    {
        for (const auto& caption : captions)
            g.drawText (caption.text, caption.area, juce::Justification::centredLeft, true);
    }

    void drawNotice (juce::Graphics& g, juce::Colour colour) const;
    /** Rules across the panel at the heights given. */
    static void drawRules (juce::Graphics& g, std::initializer_list<int> heights);

private:
    TimedNotice notice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryPanel)
};
} // namespace nuvel::editor
