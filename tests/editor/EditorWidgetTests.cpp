/*
 * Builds the editor's widgets one at a time, outside the full editor window, and checks both what
 * they show and what they write. The widget tests construct a NuvelProcessor and put a widget over
 * its parameters, then go one of two ways: a click, typed text or chosen item must arrive in
 * processor.value, or a setParameter call must come back as lit buttons or changed text. The style
 * and look-and-feel tests need no processor: they draw into a juce::Image and compare pixels with
 * the theme's colours. Text and menu choices are sent synchronously, so expectations can follow at
 * once.
 */
#include "editor/Knob.h"
#include "chords/ParameterLayout.h"
#include "editor/LookAndFeel.h"
#include "EditorTestSupport.h"
#include "TestParameters.h"

#include <cmath>

using namespace editorTests;
using nuvel::editor::ChoiceStrip;
using nuvel::editor::Knob;
using nuvel::editor::ParameterMenu;

namespace
{
// The knob must already contain a juce::Slider, because the search result is dereferenced
// directly.
juce::Slider& sliderOf (Knob& knob)
{
    return *findFirst<juce::Slider> (knob);
}

// What a player does after double-clicking the value under a knob: type and press return.
void type (Knob& knob, const juce::String& text)
{
    // The synchronous notification makes the slider parse the text and pass its value on before
    // this returns, so callers can read the parameter on their next line.
    findFirst<juce::Label> (sliderOf (knob))->setText (text, juce::sendNotificationSync);
}

// Painted over the window's paper, so that thin text keeps its colour.
juce::Image onPaper (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (nuvel::editor::paperColour);
    // Paints the children as well as the component itself; true leaves the component's own alpha
    // out of the picture.
    component.paintEntireComponent (g, true);
    return image;
}

// One row of a formatting table: a parameter id, a value in the parameter's own units and the text
// the knob must give for it.
struct ValueText
{
    const char* id;
    float value;
    const char* text;
};

// One row of a parsing table: the text typed under the knob of parameter id and the parameter
// value it must lead to.
struct TypedValue
{
    const char* id;
    const char* typed;
    float expected;
};

// The contrast of the darkest mark drawn in area against the background colour, as the
// accessibility guidelines reckon it: 1 for nothing drawn, 21 for black on white.
double contrastOfDarkestMark (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    // Relative luminance from 0 for black to 1 for white. Alpha plays no part, so the image should
    // be painted over an opaque background first.
    const auto luminance = [] (juce::Colour colour)
    {
        const auto linear = [] (float channel)
        {
            // Undoes the sRGB encoding of one channel: a straight line near black, a power curve
            // above it.
            return channel <= 0.03928f ? channel / 12.92 : std::pow ((channel + 0.055) / 1.055, 2.4);
        };
        // The three weights add up to 1, so pure white gives exactly 1.
        return 0.2126 * linear (colour.getFloatRed()) + 0.7152 * linear (colour.getFloatGreen()) + 0.0722 * linear (colour.getFloatBlue());
    };

    // Starting from the background means that marks lighter than it are ignored and an empty area
    // gives a ratio of 1. The area must lie inside the image, since pixels outside it read as
    // transparent black and would count as the darkest mark.
    auto darkest = luminance (background);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            darkest = std::min (darkest, luminance (image.getPixelAt (x, y)));

    // The 0.05 on both sides keeps the ratio finite for black marks: white against black is 1.05 /
    // 0.05 = 21.
    return (luminance (background) + 0.05) / (darkest + 0.05);
}
} // namespace

TEST (EditorKnob, ShowsValuesInThePlayersUnits)
{
    NuvelProcessor processor;
    // Attack and release are held in seconds and change from whole milliseconds to seconds with
    // two decimals, with 1.0 already on the seconds side. Strum is held in milliseconds, so 28 is
    // shown unchanged, while tone and bassLevel are fractions shown as percentages.
    const ValueText cases[] {
        { "attack", 0.035f, "35 ms" }, { "attack", 1.6f, "1.60 s" }, { "release", 1.0f, "1.00 s" },
        { "release", 0.02f, "20 ms" }, { "volume", -9.0f, "-9.0 dB" }, { "tempo", 120.0f, "120 BPM" },
        { "strum", 28.0f, "28 ms" },   { "tone", 0.48f, "48%" },       { "bassLevel", 0.45f, "45%" },
    };

    for (const auto& c : cases)
    {
        Knob knob (processor.parameters, c.id, "LABEL", "Tip.", 1);
        // Only the formatting is asked for; the slider is not moved, so one processor can serve
        // all rows.
        EXPECT_EQ (sliderOf (knob).getTextFromValue (c.value), c.text) << c.id << " " << c.value;
    }
}

TEST (EditorKnob, ShowsTheCurrentValueAtOnce)
{
    NuvelProcessor processor;
    Knob knob (processor.parameters, "attack", "ATTACK", "Time for each note to fade in.", 3);

    // Nothing has set a value yet, so the text must come from the parameter's initial value while
    // the knob is being built.
    EXPECT_EQ (shownText (sliderOf (knob)), "35 ms");
    // The knob adds the reset hint to the tip it was given.
    EXPECT_EQ (sliderOf (knob).getTooltip(), "Time for each note to fade in. Double-click to reset.");
}

TEST (EditorKnob, TypedTextSetsTheParameter)
{
    // A bare number is read in the unit the knob shows for tone, so "0.5" means half a percent,
    // 0.005, and "50" means 0.5 just as "50%" does. For attack a bare "2" means two seconds, while
    // "35 ms" is divided down to 0.035. Letter case does not matter.
    const TypedValue cases[] {
        { "attack", "35 ms", 0.035f }, { "attack", "35 MS", 0.035f }, { "attack", "2", 2.0f },
        { "tone", "0.5", 0.005f },     { "tone", "50%", 0.5f },       { "tone", "50", 0.5f },
        { "volume", "-12 dB", -12.0f }, { "tempo", "95 BPM", 95.0f },  { "strum", "40", 40.0f },
        { "tempo", "500", 240.0f }, // clamped to the range
    };

    for (const auto& c : cases)
    {
        // A fresh processor for each row, because neighbouring rows can expect the same value:
        // "50" after "50%" would pass on a shared one even if the text were ignored.
        NuvelProcessor processor;
        Knob knob (processor.parameters, c.id, "LABEL", "Tip.", 1);
        type (knob, c.typed);
        // The tolerance allows for float rounding on the way through the parameter's range.
        EXPECT_NEAR (processor.value (c.id), c.expected, 1.0e-5f) << c.id << " typed " << c.typed;
    }
}

TEST (EditorKnob, NumberedKnobsLeaveRoomForTheirNumber)
{
    NuvelProcessor processor;
    Knob numbered (processor.parameters, "tone", "TONE", "Tip.", 1);
    Knob plain (processor.parameters, "strum", "STRUM TIME", "Tip.", 0);
    numbered.setBounds (0, 0, 83, 174);
    plain.setBounds (0, 0, 112, 120);

    // The slider takes what the text leaves: 34 + 140 fills the 174 pixels of the numbered knob,
    // and 18 + 102 the 120 of the plain one. The number therefore costs 16 pixels.
    EXPECT_EQ (sliderOf (numbered).getBounds(), juce::Rectangle<int> (0, 34, 83, 140));
    EXPECT_EQ (sliderOf (plain).getBounds(), juce::Rectangle<int> (0, 18, 112, 102));

    // The muted "K1" above the ink label; without a number the label moves to the top.
    const auto numberedImage = onPaper (numbered);
    const auto plainImage = onPaper (plain);
    // Counts the pixels close to a colour in a band across the whole width of the image, starting
    // at row top.
    const auto count = [] (const juce::Image& image, int top, int height, juce::Colour colour)
    { return countNear (image, { 0, top, image.getWidth(), height }, colour, 20); };
    const auto paper = nuvel::editor::paperColour;
    const auto ink = nuvel::editor::inkColour;
    // Fewer paper pixels than the band holds means that something is drawn there; the next check,
    // finding no ink, shows that it is the muted number and not the label.
    EXPECT_LT (count (numberedImage, 0, 14, paper), 83 * 14);
    EXPECT_EQ (count (numberedImage, 0, 14, ink), 0);
    EXPECT_GT (count (numberedImage, 16, 17, ink), 10);
    EXPECT_GT (count (plainImage, 0, 17, ink), 10);

    // The label's 18 pixels do not fit in a height of 10, so the slider must end at height 0 and
    // not at 10 - 18 = -8.
    plain.setBounds (0, 0, 40, 10);
    EXPECT_EQ (sliderOf (plain).getHeight(), 0);
}

TEST (EditorKnob, ValueBoxTakesTheLookOfTheWindowItIsPlacedIn)
{
    // Built first and placed afterwards, as the editor and the details panel build their knobs.
    NuvelProcessor processor;
    nuvel::editor::NuvelLookAndFeel lookAndFeel;
    juce::Component window;
    window.setLookAndFeel (&lookAndFeel);
    Knob knob (processor.parameters, "tone", "TONE", "Tip.", 1);
    window.addAndMakeVisible (knob);

    // Looked up only after the knob has been placed: a juce::Slider replaces its value box when
    // its look and feel changes, so a pointer taken earlier could dangle.
    const auto* box = findFirst<juce::Label> (sliderOf (knob));
    ASSERT_NE (box, nullptr);
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 11.5f);
    EXPECT_FALSE (box->getFont().isBold());
    EXPECT_EQ (box->findColour (juce::Label::textColourId), nuvel::editor::inkColour);
    EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId), nuvel::editor::surfaceColour);
    EXPECT_EQ (box->findColour (juce::Label::outlineWhenEditingColourId), nuvel::editor::deepColour);
    // Taking on the window's look must not lose the text that was already shown.
    EXPECT_EQ (box->getText(), "48%");

    // The knob leaves first, so that clearing the window's look no longer reaches it.
    window.removeChildComponent (&knob);
    window.setLookAndFeel (nullptr);
}

TEST (EditorStyle, BoldTextStaysBoldWhateverTypefaceStandsIn)
{
    const auto bold = nuvel::editor::font (20.0f, true);
    const auto plain = nuvel::editor::font (20.0f, false);
    // Asks the typeface actually resolved on this machine for its style, since a font can be
    // marked bold while the typeface standing in for it is not.
    EXPECT_TRUE (bold.getTypefacePtr()->getStyle().containsIgnoreCase ("bold")) << bold.getTypefacePtr()->getStyle();
    EXPECT_FALSE (plain.getTypefacePtr()->getStyle().containsIgnoreCase ("bold")) << plain.getTypefacePtr()->getStyle();

    // And it shows: the same words in bold put clearly more ink on the paper.
    const auto ink = [] (const juce::Font& font)
    {
        juce::Image image (juce::Image::ARGB, 300, 40, true);
        juce::Graphics g (image);
        g.fillAll (nuvel::editor::paperColour);
        g.setColour (nuvel::editor::inkColour);
        g.setFont (font);
        g.drawText ("HARMONY  SOUND", 0, 0, 300, 40, juce::Justification::centredLeft);
        // The wide tolerance of 60 also counts the softened edges of the letters.
        return countNear (image, image.getBounds(), nuvel::editor::inkColour, 60);
    };
    // Bold must have over a quarter more ink. The multiplication comes first in this integer
    // arithmetic: 400 plain pixels ask for more than 500 bold ones.
    EXPECT_GT (ink (bold), ink (plain) * 5 / 4);
}

TEST (EditorChoiceStrip, SharesTheWidthWithFivePixelGaps)
{
    NuvelProcessor processor;
    ChoiceStrip strip (processor.parameters, "engine", { "VELVET", "GLASS", "REED" }, true);
    strip.setBounds (0, 0, 261, 33);

    // Two gaps of 5 leave 261 - 10 = 251 pixels, which three buttons cannot share evenly. The
    // widths 83, 84 and 84 use up all of them, and the last button ends at 177 + 84 = 261, flush
    // with the strip.
    const int expectedX[] { 0, 88, 177 };
    const int expectedWidth[] { 83, 84, 84 };
    for (int i = 0; i < 3; ++i)
    {
        const auto& button = *strip.getChildComponent (i);
        EXPECT_EQ (button.getX(), expectedX[i]);
        EXPECT_EQ (button.getWidth(), expectedWidth[i]);
        EXPECT_EQ (button.getHeight(), 33);
        // The last constructor argument reaches the buttons as their "dark" property, which the
        // look and feel reads when drawing them.
        EXPECT_TRUE ((bool) button.getProperties()["dark"]);
    }
}

TEST (EditorChoiceStrip, MirrorsTheParameterAndSetsItOnClick)
{
    NuvelProcessor processor;
    ChoiceStrip strip (processor.parameters, "mode", { "CHORD", "STRUM", "UP", "DOWN", "BOUNCE", "PULSE" }, false);
    // Buttons are named by the parameter id, a space and the caption, so the same caption in two
    // strips can be told apart.
    auto& chord = named<juce::TextButton> (strip, "mode CHORD");
    auto& bounce = named<juce::TextButton> (strip, "mode BOUNCE");
    EXPECT_TRUE (chord.getToggleState());
    EXPECT_FALSE ((bool) chord.getProperties()["dark"]);

    click (bounce);
    // The parameter holds the zero-based position in the list of captions, and BOUNCE is the
    // fifth.
    EXPECT_EQ (processor.value ("mode"), 4.0f);
    EXPECT_TRUE (bounce.getToggleState());
    EXPECT_FALSE (chord.getToggleState());

    // The lit button stays lit when clicked again.
    click (bounce);
    EXPECT_EQ (processor.value ("mode"), 4.0f);
    EXPECT_TRUE (bounce.getToggleState());

    // A change that did not come from a click must move the light too, to the second caption.
    setParameter (processor, "mode", 1.0f);
    EXPECT_TRUE (named<juce::TextButton> (strip, "mode STRUM").getToggleState());
    EXPECT_FALSE (bounce.getToggleState());
}

// The modes and, last, the pattern: PATTERN lit while the pattern switch is on, whatever the mode;
// a mode chosen switches the pattern off.
TEST (EditorMotionStrip, ShowsThePatternInPlaceOfTheModeAndAModeSwitchesItOff)
{
    NuvelProcessor processor;
    nuvel::editor::MotionStrip strip (processor.parameters, choiceTexts ("mode", true));
    strip.setBounds (0, 0, 462, 35);
    // Joins the names of all lit buttons, so two lit at once fail the comparison as surely as the
    // wrong one. The reference cast throws if the strip ever holds a child that is not a button.
    const auto lit = [&strip]
    {
        juce::StringArray names;
        for (auto* button : strip.getChildren())
            if (dynamic_cast<juce::Button&> (*button).getToggleState())
                names.add (button->getName());
        return names.joinIntoString (", ");
    };
    EXPECT_EQ (lit(), "mode CHORD");
    // Six modes and PATTERN.
    EXPECT_EQ (strip.getNumChildComponents(), 7);

    click (named<juce::Button> (strip, "mode PATTERN"));
    EXPECT_EQ (processor.value ("pattern"), 1.0f);
    EXPECT_EQ (processor.value ("mode"), 0.0f) << "the mode stays for when the pattern is off";
    EXPECT_EQ (lit(), "mode PATTERN");

    setParameter (processor, "mode", 3.0f);
    EXPECT_EQ (lit(), "mode PATTERN") << "a mode set by the host while the pattern plays";

    click (named<juce::Button> (strip, "mode UP"));
    EXPECT_EQ (processor.value ("mode"), 2.0f);
    EXPECT_EQ (processor.value ("pattern"), 0.0f);
    EXPECT_EQ (lit(), "mode UP");

    setParameter (processor, "pattern", 1.0f);
    EXPECT_EQ (lit(), "mode PATTERN");
    // With the pattern off, the light returns to the mode still held in the parameter.
    setParameter (processor, "pattern", 0.0f);
    EXPECT_EQ (lit(), "mode UP");
}

TEST (EditorParameterMenu, MapsItemsThroughTheOffset)
{
    NuvelProcessor processor;
    // The parameter value is the item's index plus the offset: "Root" at index 3 gives 0, index 5
    // gives 2, and a value of -3 leads back to index 0.
    ParameterMenu inversion (processor.parameters, "inversion", { "-3", "-2", "-1", "Root", "+1", "+2", "+3" }, -3.0f);
    EXPECT_EQ (inversion.getName(), "inversion");
    EXPECT_EQ (inversion.getText(), "Root");

    inversion.setSelectedItemIndex (5, juce::sendNotificationSync);
    EXPECT_EQ (processor.value ("inversion"), 2.0f);

    setParameter (processor, "inversion", -3.0f);
    EXPECT_EQ (inversion.getText(), "-3");
}

TEST (EditorKeyModeMenu, ListsEveryScaleAndWritesTheKeyModeAndTheScale)
{
    struct Item
    {
        const char* text;
        float keyMode, scale; // what choosing it writes
    };

    // A scale files under the key mode of its third, so a host showing only "Harmony" reads it.
    const Item items[] {
        { "Chromatic", 0, 0 }, { "Major key", 1, 0 }, { "Minor key", 2, 0 },
        { "Dorian", 2, 1 }, { "Phrygian", 2, 2 }, { "Lydian", 1, 3 }, { "Mixolydian", 1, 4 },
        { "Locrian", 2, 5 }, { "Harmonic minor", 2, 6 }, { "Melodic minor", 2, 7 },
    };

    NuvelProcessor processor;
    nuvel::editor::KeyModeMenu menu (processor.parameters, choiceTexts ("keyMode", true), choiceTexts ("scale", true));
    EXPECT_EQ (menu.getName(), "keyMode");
    ASSERT_EQ (menu.getNumItems(), (int) std::size (items));
    EXPECT_EQ (menu.getText(), "Chromatic");

    // Runs from the last item down to the first. The menu starts on item 0, and choosing the item
    // already selected sends no notification, so item 0 has to come after another choice. Going
    // down also proves that "Minor key" and "Major key" reset the scale left by the items before
    // them.
    for (int i = (int) std::size (items); i-- > 0;)
    {
        const auto& item = items[i];
        EXPECT_EQ (menu.getItemText (i), item.text);
        menu.setSelectedItemIndex (i, juce::sendNotificationSync);
        EXPECT_EQ (processor.value ("keyMode"), item.keyMode) << item.text;
        EXPECT_EQ (processor.value ("scale"), item.scale) << item.text;
        EXPECT_EQ (menu.getText(), item.text);
    }

    // What the host sets shows: chromatic whatever the scale, a scale in either key mode.
    setParameter (processor, "scale", 3.0f);
    // The loop ended on "Chromatic", so the key mode is 0 here and the scale of 3 stays hidden.
    EXPECT_EQ (menu.getText(), "Chromatic");
    setParameter (processor, "keyMode", 2.0f);
    // The menu itself would write key mode 1 with Lydian; a host may pair it with 2, and the scale
    // still decides the text.
    EXPECT_EQ (menu.getText(), "Lydian");
    setParameter (processor, "scale", 0.0f);
    // With scale 0 the key mode alone gives the name.
    EXPECT_EQ (menu.getText(), "Minor key");
}

TEST (EditorParameterSwitch, FollowsAndSetsItsBool)
{
    NuvelProcessor processor;
    nuvel::editor::ParameterSwitch hold (processor.parameters, "hold", "HOLD");
    EXPECT_EQ (hold.getName(), "hold");
    EXPECT_FALSE (hold.getToggleState());

    click (hold);
    EXPECT_EQ (processor.value ("hold"), 1.0f);

    setParameter (processor, "hold", 0.0f);
    EXPECT_FALSE (hold.getToggleState());
}

TEST (EditorLookAndFeel, DrawsButtonsInTheirStyle)
{
    nuvel::editor::NuvelLookAndFeel lookAndFeel;
    // Draws one button and returns its picture. A void dark leaves the property unset, which is a
    // different case from setting it to false.
    const auto render = [&lookAndFeel] (juce::var dark, bool on, int width = 60, int height = 24)
    {
        juce::TextButton button ("X");
        if (! dark.isVoid())
            button.getProperties().set (nuvel::editor::darkProperty, dark);
        button.setToggleState (on, juce::dontSendNotification);
        button.setLookAndFeel (&lookAndFeel);
        button.setBounds (0, 0, width, height);
        auto image = snapshot (button);
        button.setLookAndFeel (nullptr);
        return image;
    };

    const auto absent = render ({}, false);
    const auto light = render (false, false);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (absent.getPixelAt (x, y), light.getPixelAt (x, y)) << x << ", " << y;

    // The point (4, 12) lies halfway down the face and well to the left of the centred "X", so
    // neither text nor outline disturbs it.
    EXPECT_TRUE (near (light.getPixelAt (4, 12), nuvel::editor::surfaceColour, 1));
    EXPECT_TRUE (near (render (false, true).getPixelAt (4, 12), nuvel::editor::deepColour, 1));
    EXPECT_TRUE (near (render (true, false).getPixelAt (4, 12), juce::Colour (0xff2d5143), 1));
    EXPECT_TRUE (near (render (true, true).getPixelAt (4, 12), nuvel::editor::limeColour, 1));

    // A button 1 pixel high still draws: its outline shows along the row.
    const auto line = render (true, true, 60, 1);
    for (const auto x : { 10, 30, 50 })
        EXPECT_TRUE (near (line.getPixelAt (x, 0), nuvel::editor::limeColour, 60)) << x;
}

TEST (EditorLookAndFeel, ToggleTextNeverStartsLeftOfItsDot)
{
    nuvel::editor::NuvelLookAndFeel lookAndFeel;

    for (const auto width : { 140, 60, 30 })
    {
        juce::ToggleButton toggle ("HOST SYNC");
        toggle.setLookAndFeel (&lookAndFeel);
        toggle.setBounds (0, 0, width, 33);
        const auto image = snapshot (toggle);
        toggle.setLookAndFeel (nullptr);

        // Between the dot (x 10 to 15) and x = 23 lies only the face.
        EXPECT_EQ (countNear (image, { 16, 2, 7, 29 }, nuvel::editor::surfaceColour, 1), 7 * 29) << width;
        // At width 30 only 7 pixels remain right of x = 23, too few to insist on visible text; at
        // 60 there are 37.
        if (width >= 60)
        {
            EXPECT_GT (countNear (image, { 23, 2, width - 23, 29 }, nuvel::editor::inkColour, 30), 0) << width;
        }
    }
}

TEST (EditorLookAndFeel, ComboBoxFaceShowsAnOpenPopup)
{
    nuvel::editor::NuvelLookAndFeel lookAndFeel;
    juce::ComboBox box;
    juce::Image image (juce::Image::ARGB, 120, 36, true);
    juce::Graphics g (image);

    lookAndFeel.drawComboBox (g, 120, 36, true, 0, 0, 120, 36, box);
    EXPECT_TRUE (near (image.getPixelAt (20, 18), nuvel::editor::mistColour, 1));

    // Drawn over the open state in the same image, so the closed face must cover it completely.
    lookAndFeel.drawComboBox (g, 120, 36, false, 0, 0, 120, 36, box);
    EXPECT_TRUE (near (image.getPixelAt (20, 18), nuvel::editor::surfaceColour, 1));
}

TEST (EditorLookAndFeel, MenuSectionHeadersReadAsWellAsTheItems)
{
    nuvel::editor::NuvelLookAndFeel lookAndFeel;
    const auto background = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
    juce::Image image (juce::Image::ARGB, 240, 68, true);
    {
        // The context ends with this block, so drawing is finished before the pixels are read.
        juce::Graphics g (image);
        g.fillAll (background);
        lookAndFeel.drawPopupMenuSectionHeader (g, { 0, 0, 240, 34 }, "Factory sets");
        // An active, unhighlighted item with the same words as the header, so that the two
        // contrasts differ by style and not by letters.
        lookAndFeel.drawPopupMenuItem (g, { 0, 34, 240, 34 }, false, true, false, false, false, "Factory sets", {}, nullptr, nullptr);
    }

    const auto header = contrastOfDarkestMark (image, { 0, 0, 240, 34 }, background);
    const auto item = contrastOfDarkestMark (image, { 0, 34, 240, 34 }, background);
    EXPECT_GE (header, 7.0) << "a header as legible as body text";
    // The header may fall at most a tenth below the item: an item at 15 asks for a header of at
    // least 13.5.
    EXPECT_GE (header, item * 0.9) << "header " << header << ", item " << item;
}
