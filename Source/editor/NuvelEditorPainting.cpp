#include "chords/PluginCore.h"
#include "editor/KeyboardMarks.h"
#include "editor/NuvelEditorImpl.h"
#include "editor/Style.h"
#include "performer/Harmony.h"
#include "performer/ProgressionHarmony.h"

using namespace nuvel::editor;

namespace
{
constexpr auto left = juce::Justification::centredLeft;

// The three framed panels: harmony, sound (or the keys sent, in Nuvel Chords), motion.
const juce::Rectangle<float> panels[] { { 28.0f, 121.0f, 360.0f, 416.0f },
                                        { 725.0f, 121.0f, 367.0f, 416.0f },
                                        { 28.0f, 555.0f, 1064.0f, 111.0f } };

struct Caption
{
    const char* text;
    bool heading; // ink instead of muted
    float size;
    juce::Rectangle<int> area;
};

// The bold captions of the canvas outside the chord display that both windows share, each above
// or beside its widgets.
const Caption captions[] {
    { "01  /  HARMONY", true, 10.5f, { 44, 135, 209, 20 } },
    { "CHORD TYPE", false, 10.5f, { 44, 365, 190, 18 } },
    { "INVERSION", false, 10.5f, { 249, 365, 123, 18 } },
    { "KEY", false, 10.5f, { 44, 453, 91, 18 } },
    { "KEY MODE", false, 10.5f, { 149, 453, 223, 18 } },
    { "03  /  MOTION", true, 10.5f, { 44, 570, 225, 23 } },
    { "RATE", false, 10.5f, { 524, 576, 104, 18 } },
    { "SPREAD", false, 10.5f, { 642, 576, 107, 18 } },
    { "PERFORMANCE", false, 10.5f, { 765, 576, 310, 18 } },
    { "PLAY A ROOT. FIND A FEELING.", true, 10.0f, { 28, 692, 390, 19 } },
};

// Nuvel's own: its sound library and its sound section.
const Caption soundCaptions[] {
    { "YOUR CHORDS", false, 10.5f, { 404, 16, 286, 17 } },
    { "SOUND LIBRARY", false, 10.5f, { 708, 16, 260, 17 } },
    { "ORIGINAL SOUNDS", false, 9.0f, { 708, 81, 186, 17 } },
    { "02  /  SOUND", true, 10.5f, { 742, 135, 209, 20 } },
    { "CONTROLS", false, 9.0f, { 1002, 137, 80, 18 } },
};

// Nuvel Chords' own: its setups and the keys it sends on.
const Caption midiCaptions[] {
    { "YOUR CHORDS", false, 10.5f, { 404, 16, 286, 17 } },
    { "CHORD LIBRARY", false, 10.5f, { 708, 16, 260, 17 } },
    { "ORIGINAL SETUPS", false, 9.0f, { 708, 81, 186, 17 } },
    { "02  /  MIDI OUT", true, 10.5f, { 742, 135, 209, 20 } },
    { "TO YOUR INSTRUMENT", false, 9.0f, { 932, 137, 150, 18 } },
};

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Colour colour, float size, juce::Rectangle<int> area)
{
    g.setColour (colour);
    g.setFont (font (size, true));
    g.drawText (text, area, left, true);
}

// A translucent surface with a 1-pixel outline on the half pixel.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (surfaceColour.withAlpha (0.71f));
    g.fillRoundedRectangle (area, 9.0f);
    g.setColour (lineColour);
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f, 9.0f, 1.0f);
}

void drawLogo (juce::Graphics& g)
{
    g.setColour (deepColour);
    for (int lobe = 0; lobe < 6; ++lobe)
    {
        juce::Path petal;
        petal.addEllipse (-6.0f, -22.0f, 12.0f, 24.0f);
        g.fillPath (petal, juce::AffineTransform::rotation ((float) lobe * juce::MathConstants<float>::pi / 3.0f).translated (51.0f, 49.0f));
    }

    g.setColour (paperColour);
    g.fillEllipse (47.5f, 45.5f, 7.0f, 7.0f);
}

// Sixteen segments of 3.375 dB each over -54..0 dB, each lit above its lower edge.
int litSegmentsAt (float level, int segments)
{
    int lit = 0;
    while (lit < segments && level > (float) lit / (float) segments)
        ++lit;
    return lit;
}

// The top two segments are amber.
void drawMeter (juce::Graphics& g, int lit, int segments)
{
    const auto firstAmberSegment = segments - 2;

    for (int i = 0; i < segments; ++i)
    {
        g.setColour (i < lit ? (i < firstAmberSegment ? limeColour : juce::Colour (0xfff0c887)) : mistColour.withAlpha (0.11f));
        g.fillRoundedRectangle (426.0f + 16.5f * (float) i, 375.0f, 13.5f, 4.0f, 1.5f);
    }
}
} // namespace

NuvelEditor::Impl::Shown NuvelEditor::Impl::read() const
{
    // One reading of the chord for the whole frame, so the dot, the word and the texts agree.
    const auto chord = plugin.performer.lastChord();

    Shown now;
    now.live = chord.sounding;
    now.played = chord.count > 0;
    if (now.played)
    {
        now.name = juce::String::fromUTF8 (nuvel::chordName (chord).c_str());
        now.degree = juce::String::fromUTF8 (nuvel::degreeName (chord).c_str());
    }

    const auto* idle = now.played  ? "The last chord you played.\nDrag it into your DAW."
                     : makesSound() ? "Choose a sound. Play any key.\nFollow your ears."
                                    : "Choose a setup. Play any key.\nYour instrument follows.";
    now.line = setNotice.text().isNotEmpty() ? setNotice.text() : juce::String (now.live ? "One note becomes a little world." : idle);

    if (makesSound())
        now.litSegments = litSegmentsAt (meterLevel, meterSegments);

    // In the key the chord was played in; middle C is C4, as on the keyboard below.
    if (keysOut != nullptr)
        now.keysOut = namesOfKeys (*keysOut, nuvel::spellingOf (chord));

    now.patternName = plugin.patternName();

    // The progression's row, the eight numerals about the chord playing; a notice goes before it.
    const auto& progression = plugin.progression();
    now.progressionRow = setNotice.text().isEmpty() && plugin.value ("progression") > 0.5f && ! progression.isEmpty();
    if (now.progressionRow)
    {
        const auto playing = plugin.performer.progressionChord.load();
        const auto minor = nuvel::isInMinor (progression);
        now.progressionName = plugin.progressionName();
        now.progressionChords = progression.chordCount();
        now.progressionPlaying = playing < now.progressionChords ? playing : -1;
        now.progressionFirst = juce::jmax (0, now.progressionPlaying) / rowCells * rowCells;
        for (int i = now.progressionFirst; i < juce::jmin (now.progressionChords, now.progressionFirst + rowCells); ++i)
            now.progressionNumerals.add (juce::String::fromUTF8 (nuvel::numeralOf (progression.chords[(size_t) i].chord, progression.tonic, minor).c_str()));
    }

    return now;
}

void NuvelEditor::Impl::paint (juce::Graphics& g)
{
    g.fillAll (paperColour);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe6ebdc), 0.0f, 0.0f, paperColour, 1000.0f, 800.0f, false));
    g.fillAll();

    g.setColour (lineColour);
    g.drawRoundedRectangle (10.5f, 10.5f, 1099.0f, 799.0f, 14.0f, 1.0f);

    drawLogo (g);

    g.setColour (inkColour);
    g.setFont (font (57.0f, true));
    g.drawText ("Nuvel", 87, 14, 220, 70, left, true);
    drawCaption (g, makesSound() ? "C H O R D   I N S T R U M E N T" : "C H O R D S   A S   M I D I", mutedColour, 10.0f, { 31, 83, 340, 16 });

    g.setColour (lineColour);
    g.drawHorizontalLine (109, 28.0f, 1092.0f);

    // The panels, their captions and the chord display do not overlap, so each kind is drawn in
    // one pass instead of section by section.
    for (const auto& panel : panels)
        drawPanel (g, panel);

    if (makesSound())
    {
        g.setColour (lineColour);
        g.drawHorizontalLine (342, 742.0f, 1075.0f); // between the two rows of knobs
    }

    for (const auto& caption : captions)
        drawCaption (g, caption.text, caption.heading ? inkColour : mutedColour, caption.size, caption.area);
    for (const auto& caption : makesSound() ? soundCaptions : midiCaptions)
        drawCaption (g, caption.text, caption.heading ? inkColour : mutedColour, caption.size, caption.area);

    drawScreen (g);

    // The pattern's name, at the right of its area, beside the button that opens its editor.
    g.setColour (mutedColour);
    g.setFont (font (10.5f, true));
    g.drawText (shown.patternName.toUpperCase(), patternNameArea().withTrimmedRight (10), juce::Justification::centredRight, true);

    if (! makesSound())
        drawKeysOut (g);

    g.setColour (mutedColour);
    g.setFont (font (10.0f, false));
    g.drawText ("MIDI keyboard or click to play   /   C2 - C6", 702, 692, 390, 19, juce::Justification::centredRight, true);

    g.setColour (lineColour.darker (0.07f));
    g.drawRect (juce::Rectangle<float> (27.5f, 715.5f, 1065.0f, 77.0f), 1.0f);
}

void NuvelEditor::Impl::drawScreen (juce::Graphics& g)
{
    const auto area = screenArea().toFloat();

    g.setColour (inkColour.withAlpha (0.1f));
    g.fillRoundedRectangle (area.translated (0.0f, 2.0f), 10.0f);
    drawDisplayFace (g, area);

    drawCaption (g, "HARMONIC FIELD", mistColour.withAlpha (0.65f), 9.0f, { 426, 139, 164, 18 });

    g.setColour (shown.live ? limeColour : limeColour.withAlpha (0.24f));
    g.fillEllipse (633.0f, 145.0f, 5.0f, 5.0f);
    drawCaption (g, shown.live ? "LIVE" : "READY", mistColour.withAlpha (0.8f), 9.0f, { 645, 139, 44, 18 });

    // The chord played last stays, dimmed, while it can still be dragged out.
    if (shown.played)
        drawChordName (g);
    else
    {
        g.setColour (limeColour);
        g.setFont (font (38.0f, false));
        g.drawFittedText ("Meet your\nnext chord.", headlineArea(), left, 2, 0.7f);
    }

    if (shown.progressionRow)
    {
        drawProgressionRow (g);
    }
    else
    {
        g.setColour (mistColour.withAlpha (0.64f));
        g.setFont (font (12.5f, false));
        g.drawFittedText (shown.line, lineArea(), left, 3);
    }

    g.setColour (mistColour.withAlpha (0.16f));
    g.drawHorizontalLine (398, 426.0f, 687.0f);

    if (makesSound())
        drawMeter (g, shown.litSegments, meterSegments);

    drawCaption (g, makesSound() ? "SOUND ENGINE" : "VOICING", mistColour.withAlpha (0.57f), 9.0f, { 426, 409, 261, 18 });
}

void NuvelEditor::Impl::drawChordName (juce::Graphics& g)
{
    // The name on one line, and in a key mode its degree small beside it; both shrink together to
    // leave room for the grip at the right.
    const auto& name = shown.name;
    const auto& degree = shown.degree;
    const auto live = shown.live;
    const auto area = headlineArea().toFloat().withTrimmedRight (16.0f);

    auto size = 39.0f;
    const auto widthAt = [&] (float nameSize)
    {
        return font (nameSize, false).getStringWidthFloat (name) + (degree.isEmpty() ? 0.0f : 8.0f + font (nameSize * 0.45f, true).getStringWidthFloat (degree));
    };
    while (size > 20.0f && widthAt (size) > area.getWidth())
        size -= 1.0f;

    const auto nameFont = font (size, false);
    const auto nameWidth = juce::jmin (area.getWidth(), nameFont.getStringWidthFloat (name));
    const auto top = area.getCentreY() - nameFont.getHeight() * 0.5f;

    g.setColour (live ? limeColour : limeColour.withAlpha (0.45f));
    g.setFont (nameFont);
    g.drawText (name, juce::Rectangle<float> (area.getX(), top, nameWidth, nameFont.getHeight()), left, true);

    if (degree.isNotEmpty())
    {
        g.setColour (mistColour.withAlpha (live ? 0.8f : 0.4f));
        g.setFont (font (size * 0.45f, true));
        g.drawText (degree, juce::Rectangle<float> (area.getX() + nameWidth + 8.0f, top + size * 0.12f, area.getRight() - nameWidth - 8.0f - area.getX(), size * 0.5f),
                    left, true);
    }
}

juce::Rectangle<int> NuvelEditor::Impl::progressionCellArea (int cell, int cellsShown)
{
    // The cells share the row, 4 pixels apart, the grip's 16 at its right left free.
    constexpr int top = 327, cellHeight = 22, spacing = 4, gripWidth = 16;
    const auto row = lineArea().withTrimmedRight (gripWidth);
    const auto count = juce::jlimit (1, rowCells, cellsShown);
    const auto span = row.getWidth() + spacing;
    const auto x = row.getX() + span * cell / count;
    return { x, top, row.getX() + span * (cell + 1) / count - spacing - x, cellHeight };
}

void NuvelEditor::Impl::drawProgressionRow (juce::Graphics& g)
{
    const auto caption = shown.progressionName.isNotEmpty() ? "PROGRESSION  /  " + shown.progressionName.toUpperCase() : juce::String ("PROGRESSION");
    drawCaption (g, caption, mistColour.withAlpha (0.65f), 9.0f, progressionCaptionArea());

    // Which chord plays, of how many; or how many there are.
    const auto playing = shown.progressionPlaying;
    g.setColour (mistColour.withAlpha (0.8f));
    g.setFont (font (9.0f, true));
    g.drawText (playing >= 0 ? juce::String (playing + 1) + " / " + juce::String (shown.progressionChords) : juce::String (shown.progressionChords),
                progressionCountArea(), juce::Justification::centredRight, true);

    const auto cells = shown.progressionNumerals.size();
    for (int cell = 0; cell < cells; ++cell)
    {
        const auto area = progressionCellArea (cell, cells).toFloat();
        const auto isLit = shown.progressionFirst + cell == playing;
        g.setColour (isLit ? limeColour : mistColour.withAlpha (0.1f));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (isLit ? deepColour : mistColour.withAlpha (0.85f));
        g.setFont (font (11.0f, true));
        g.drawFittedText (shown.progressionNumerals[cell], area.toNearestInt().reduced (2, 0), juce::Justification::centred, 1, 0.6f);
    }
}

void NuvelEditor::Impl::drawKeysOut (juce::Graphics& g)
{
    const auto none = shown.keysOut.isEmpty();
    g.setColour (none ? mutedColour : inkColour);
    g.setFont (font (none ? 17.0f : 31.0f, none));
    g.drawFittedText (none ? juce::String ("No notes sounding") : shown.keysOut, keysSentArea(), left, 3, 0.8f);

    g.setColour (mutedColour);
    g.setFont (font (12.5f, false));
    g.drawFittedText ("Put Nuvel Chords before any instrument. Each key you play reaches it as a chord, with the "
                      "bass note, at the sample it was played. Pitch bend, controllers and program changes pass on unchanged.",
                      742, 288, 333, 64, left, 4);

    // The takes sit below the rule (see takesInKeysOutArea).
    g.setColour (lineColour);
    g.drawHorizontalLine (366, 742.0f, 1075.0f);
    drawCaption (g, "KEEP WHAT YOU PLAYED", mutedColour, 9.0f, { 742, 376, 333, 18 });
}
