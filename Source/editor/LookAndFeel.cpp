/*
 * Paints the stock controls in the editor's palette. The framework calls the overrides when it
 * draws or lays out a control, and each works from its arguments and the control's present state,
 * such as toggled, enabled, focused or dark, so nothing is remembered between calls. The palette
 * arrives by two routes: the constructor installs a table of colour ids for what the framework
 * draws itself, while the overrides use the style's colours directly. Changing an entry in the
 * table therefore does not recolour the shapes drawn here.
 */
#include "editor/LookAndFeel.h"

#include "editor/Style.h"

namespace nuvel::editor
{
namespace
{
const juce::Colour darkFace { 0xff2d5143 };
const juce::Colour darkOutline { 0xff47705a };

// A combo box's text area: one line of its 13-point text, and less than two.
constexpr int oneLineHeight = 20;

// The id is a plain int because each framework class has its own enum of colour ids, and all of
// them have to fit in one table.
struct ColourSetting
{
    int id;
    juce::Colour colour;
};

const ColourSetting colourSettings[] {
    { juce::PopupMenu::backgroundColourId, surfaceColour },
    { juce::PopupMenu::textColourId, inkColour },
    { juce::PopupMenu::headerTextColourId, inkColour },
    { juce::PopupMenu::highlightedBackgroundColourId, deepColour },
    { juce::PopupMenu::highlightedTextColourId, limeColour },
    { juce::TooltipWindow::backgroundColourId, deepColour },
    { juce::TooltipWindow::textColourId, paperColour },
    { juce::TooltipWindow::outlineColourId, deepColour },
    { juce::Slider::textBoxTextColourId, inkColour },
    { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
    { juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack },
    { juce::TextEditor::textColourId, inkColour },
    { juce::TextEditor::backgroundColourId, surfaceColour },
    { juce::TextEditor::highlightColourId, mistColour },
    { juce::TextEditor::highlightedTextColourId, inkColour },
    { juce::TextEditor::outlineColourId, lineColour },
    { juce::TextEditor::focusedOutlineColourId, deepColour },
};

// Passing true also counts focus held by a child, such as the label inside a combo box.
bool hasFocus (const juce::Component& component)
{
    return component.hasKeyboardFocus (true);
}

// Read anew at each paint. Setting the property does not repaint the button by itself.
bool isDark (const juce::Component& component)
{
    return component.getProperties().getWithDefault (darkProperty, false);
}
} // namespace

NuvelLookAndFeel::NuvelLookAndFeel()
{
    // These are defaults: a colour set on a component itself wins over the one installed here.
    for (const auto& setting : colourSettings)
        setColour (setting.id, setting.colour);
}

// The button's own background colour is ignored, so setting it on a button changes nothing here.
void NuvelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                             bool highlighted, bool down)
{
    const auto on = button.getToggleState();
    const auto dark = isDark (button);
    // reduced() stops the size at 0, so even a 1-pixel button draws its outline.
    const auto area = button.getLocalBounds().toFloat().reduced (0.6f);
    const auto base = dark ? darkFace : surfaceColour;

    // Being on wins over hovering and pressing, so a button that is on looks the same under the
    // mouse.
    auto face = base;
    if (on)
        face = dark ? limeColour : deepColour;
    else if (highlighted || down)
        face = dark ? base.brighter (0.1f) : mistColour;

    g.setColour (face);
    g.fillRoundedRectangle (area, 5.0f);

    // When on, the outline takes the face's colour and only its thickness can show the focus.
    g.setColour (on ? face : (dark ? darkOutline : lineColour));
    g.drawRoundedRectangle (area, 5.0f, hasFocus (button) ? 2.0f : 1.0f);
}

// drawButtonText sets its own, slightly smaller font. This one serves the framework's own
// questions, such as how wide a button must be for its text.
juce::Font NuvelLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return font (12.0f, true);
}

void NuvelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The text has to contrast with the face drawButtonBackground chose: deep on lime or paper on
    // deep when on. Change the two together.
    const auto dark = isDark (button);
    const auto on = button.getToggleState();

    // Dimmed, a button reads at the contrast of the editor's muted texts, as the drag handle does;
    // one its owner fades already (the controller setup's rows do) is not dimmed twice.
    if (! button.isEnabled() && button.getAlpha() >= 1.0f)
        g.setColour (dark ? mistColour.withAlpha (0.45f) : mutedColour);
    else
        g.setColour (on ? (dark ? deepColour : paperColour) : (dark ? mistColour : inkColour));
    g.setFont (font (11.5f, true));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (3), juce::Justification::centred, 1);
}

void NuvelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto on = button.getToggleState();
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (on ? deepColour : (highlighted || down ? mistColour : surfaceColour));
    g.fillRoundedRectangle (area, 6.0f);

    g.setColour (on ? deepColour : lineColour);
    g.drawRoundedRectangle (area, 6.0f, hasFocus (button) ? 2.0f : 1.0f);

    g.setColour (on ? limeColour : mutedColour.withAlpha (0.65f));
    g.fillEllipse (10.0f, area.getY() + area.getHeight() / 2.0f - 2.5f, 5.0f, 5.0f);

    const auto bounds = button.getLocalBounds();
    g.setColour (on ? paperColour : inkColour);
    g.setFont (font (11.5f, true));
    // The text starts 8 pixels after the dot, which ends at 15, and stops 4 before the right edge:
    // 23 to 96 in a button 100 wide. Below 27 pixels the width stays at 0 instead of turning
    // negative.
    g.drawText (button.getButtonText(), bounds.getX() + 23, bounds.getY(), juce::jmax (bounds.getWidth() - 27, 0),
                bounds.getHeight(), juce::Justification::centredLeft, true);
}

juce::Font NuvelLookAndFeel::getPopupMenuFont()
{
    return font (14.0f, false);
}

void NuvelLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                     juce::ComboBox& box)
{
    // Half a pixel in, the 1-pixel outline covers whole pixels and stays sharp.
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);

    g.setColour (isButtonDown ? mistColour : surfaceColour);
    g.fillRoundedRectangle (area, 6.0f);

    g.setColour (hasFocus (box) ? deepColour : lineColour);
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    const auto w = (float) width;
    const auto middle = (float) height / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (w - 21.0f, middle - 2.0f);
    arrow.lineTo (w - 18.0f, middle + 1.0f);
    arrow.lineTo (w - 15.0f, middle - 2.0f);

    g.setColour (box.isEnabled() ? inkColour : mutedColour);
    g.strokePath (arrow, juce::PathStrokeType (1.4f));
}

juce::Font NuvelLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return font (13.0f, true);
}

void NuvelLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label ends at the width less 23, 2 pixels before the arrow drawComboBox draws. Move one
    // and the other must follow.
    label.setBounds (11, 1, box.getWidth() - 34, box.getHeight() - 2);
    label.setFont (font (13.0f, true));

    // One line, whatever the text: in a text area less than two lines high the framework squashes
    // a long text instead of wrapping it into a second line that the box would cut off.
    const auto inset = juce::jmax (1, (label.getHeight() - oneLineHeight) / 2);
    // A box 36 high has a label of 34, so the inset is 7 and 20 pixels are left for the text. A
    // box 19 high would give a negative inset, which is held at 1.
    label.setBorderSize ({ inset, 5, inset, 5 });
    label.setColour (juce::Label::textColourId, inkColour);
}

void NuvelLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                         float startAngle, float endAngle, juce::Slider& slider)
{
    // 7 pixels stay free on each side for the arc's stroke.
    const auto w = (float) juce::jmax (width - 14, 0);
    const auto h = (float) juce::jmax (height - 14, 0);
    const auto radius = juce::jmin (w, h) / 2.0f;
    const auto cx = (float) x + 7.0f + w / 2.0f;
    const auto cy = (float) y + 7.0f + h / 2.0f;
    // Position runs from 0 to 1 and angles run clockwise from the top, in radians.
    const auto angle = startAngle + position * (endAngle - startAngle);
    const juce::PathStrokeType stroke (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    // The last argument starts a new sub-path; without it a line would lead to the arc from the
    // path's origin.
    track.addCentredArc (cx, cy, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour (lineColour);
    g.strokePath (track, stroke);

    juce::Path value;
    value.addCentredArc (cx, cy, radius, radius, 0.0f, startAngle, angle, true);
    g.setColour (deepColour);
    g.strokePath (value, stroke);

    // The body's radius is 6 less than the arc's: an area of 80 by 80 gives an arc of 33 and a
    // body of 27.
    const auto body = radius - 6.0f;
    // The shadow is the body's circle moved down 2.3 pixels. It must be drawn first, so that only
    // its lower rim shows.
    g.setColour (inkColour.withAlpha (0.12f));
    g.fillEllipse (cx - body, cy - body + 2.3f, 2.0f * body, 2.0f * body);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffdfef5), cx, cy - body,
                                             juce::Colour (0xffe2e8d7), cx, cy + body, false));
    g.fillEllipse (cx - body, cy - body, 2.0f * body, 2.0f * body);

    g.setColour (slider.isMouseOverOrDragging() ? deepColour.withAlpha (0.6f) : lineColour);
    g.drawEllipse (cx - body, cy - body, 2.0f * body, 2.0f * body, 1.0f);

    juce::Path pointer;
    // Built upright around the origin, then turned and only then moved to the centre; the other
    // order would swing it around the component's corner. With a body of 27 it runs from 22 to
    // about 10 pixels from the centre.
    pointer.addRoundedRectangle (-1.5f, 5.0f - body, 3.0f, 0.45f * body, 1.5f);
    g.setColour (deepColour);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
}

juce::Label* NuvelLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The framework's label comes first, since it arrives with colours of its own that the calls
    // below replace.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (font (11.5f, false));
    label->setColour (juce::Label::textColourId, inkColour);
    label->setColour (juce::Label::textWhenEditingColourId, inkColour);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineWhenEditingColourId, deepColour);
    // The label passes these text editor colours on to the editor it opens when the value is
    // typed.
    label->setColour (juce::TextEditor::textColourId, inkColour);
    label->setColour (juce::TextEditor::backgroundColourId, surfaceColour);
    label->setColour (juce::TextEditor::highlightColourId, mistColour);
    label->setColour (juce::TextEditor::highlightedTextColourId, inkColour);
    return label;
}
} // namespace nuvel::editor
