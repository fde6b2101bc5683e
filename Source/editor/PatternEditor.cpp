/*
 * Lets a player edit the plug-in's pattern through a grid and rows of steppers and buttons,
 * working on a copy of it, shown. An edit from a control goes through editPattern or editStep, one
 * from the grid arrives as a whole pattern; both end in publish, which refreshes the views and
 * hands the pattern to the plug-in. The other way, adopt copies the plug-in's pattern and name
 * into shown: at the start, when the menu reports a change and when the timer finds a difference.
 * Which step is edited is held by the grid's selection alone, and adopt and publish pull it back
 * inside a shorter pattern.
 */
#include "editor/PatternEditor.h"

#include "chords/PluginCore.h"
#include "editor/Style.h"
#include "editor/Texts.h"

namespace nuvel::editor
{
namespace
{
constexpr auto left = juce::Justification::centredLeft;

constexpr int gateStep = 5;
constexpr int velocityStep = 5;

const juce::Rectangle<int> stepNameArea { 30, 434, 76, 33 };
const juce::Rectangle<int> gridArea { 30, 158, PatternGrid::width, PatternGrid::height };

// A caption shares its x and width with the control that resized() puts two pixels below it:
// LENGTH ends at 84 + 18 = 102, its stepper starts at 104. SELECTED stands over the step's name
// instead. Moving a control there needs the same move here.
const LibraryPanel::Caption captions[] {
    { "LENGTH", { 30, 84, 120, 18 } },   { "RATE", { 166, 84, 416, 18 } },       { "SWING", { 598, 84, 120, 18 } },
    { "START", { 734, 84, 130, 18 } },   { "SELECTED", { 30, 414, 76, 18 } },    { "STEP IS", { 112, 414, 180, 18 } },
    { "VELOCITY", { 308, 414, 120, 18 } }, { "OCTAVE", { 444, 414, 110, 18 } }, { "GATE", { 570, 414, 120, 18 } },
    { "STRUM", { 706, 414, 170, 18 } },  { "RATCHET", { 892, 414, 138, 18 } },
};

juce::StringArray rateTexts()
{
    juce::StringArray texts;
    // A button's index is the rate's enum value, cast both ways, so the texts are added in the
    // order of Pattern::Rate without a gap.
    for (int rate = 0; rate < Pattern::rateCount; ++rate)
        texts.add (patternRecords::rateText ((Pattern::Rate) rate));
    return texts;
}

juce::StringArray ratchetTexts()
{
    juce::StringArray texts;
    // Button 0 stands for minRatchet: ratchetRow's callback adds that minimum to the index, and
    // showStep takes it off again.
    for (int repeats = PatternStep::minRatchet; repeats <= PatternStep::maxRatchet; ++repeats)
        texts.add (juce::String (repeats));
    return texts;
}

juce::String percent (int value)
{
    return juce::String (value) + " %";
}

/** A share of a step (a gate) in whole percent. */
int percentOf (double share)
{
    // Rounded, not cut off: 0.29f is a hair under 0.29, so truncating its hundredfold would show
    // 28 % for a gate set to 29 %.
    return juce::roundToInt (share * 100.0);
}
} // namespace

PatternEditor::PatternEditor (PluginCore& pluginToEdit)
    : plugin (pluginToEdit),
      menu (plugin),
      lengthStepper ("Length", 1, Pattern::maxSteps, 1, [] (int steps) { return juce::String (steps) + (steps == 1 ? " step" : " steps"); }),
      swingStepper ("Swing", Pattern::minSwing, Pattern::maxSwing, 1, percent),
      rateRow ("Pattern rate", rateTexts(), false),
      startRow ("Start", { "CHORD", "BAR" }, false),
      patternSwitch (plugin.parameters, "pattern", "PLAY PATTERN"),
      kindRow ("Step", { "HIT", "REST", "TIE" }, false),
      velocityStepper ("Velocity", PatternStep::minVelocity, PatternStep::maxVelocity, velocityStep, percent),
      octaveStepper ("Octave", PatternStep::minOctave, PatternStep::maxOctave, 1, octaveText),
      gateStepper ("Gate", percentOf (PatternStep::minGate), percentOf (PatternStep::maxGate), gateStep, percent),
      strumRow ("Strum", { "NONE", "UP", "DOWN" }, false),
      ratchetRow ("Ratchet", ratchetTexts(), false)
{
    // The list names its element type because the pointers are of different classes, from which
    // none could be deduced.
    for (auto* control : std::initializer_list<juce::Component*> { &menu, &lengthStepper, &rateRow, &swingStepper, &startRow, &patternSwitch,
                                                                   &grid, &kindRow, &velocityStepper, &octaveStepper, &gateStepper,
                                                                   &strumRow, &ratchetRow })
        addAndMakeVisible (control);

    showNoticesOf (menu);
    menu.onChanged = [this] { adopt(); };

    lengthStepper.onChange = [this] (int steps) { editPattern ([steps] (Pattern& edited) { edited.length = steps; }); };
    swingStepper.onChange = [this] (int swing) { editPattern ([swing] (Pattern& edited) { edited.swing = swing; }); };
    rateRow.onChoose = [this] (int rate) { editPattern ([rate] (Pattern& edited) { edited.rate = (Pattern::Rate) rate; }); };
    // As with the rate, the kind and the strum, the index is cast straight to the enum, so the
    // order of the button texts has to be the order of the enum's values.
    startRow.onChoose = [this] (int start) { editPattern ([start] (Pattern& edited) { edited.start = (Pattern::Start) start; }); };

    grid.onEdit = [this] (const Pattern& edited) { publish (edited); };
    // The grid has already moved its selection when it calls, so selectStep moves nothing here and
    // just refreshes the step's name and controls.
    grid.onSelect = [this] (int) { selectStep (grid.selectedStep()); };

    kindRow.onChoose = [this] (int kind) { editStep ([kind] (PatternStep& step) { step.kind = (PatternStep::Kind) kind; }); };
    velocityStepper.onChange = [this] (int velocity) { editStep ([velocity] (PatternStep& step) { step.velocity = velocity; }); };
    octaveStepper.onChange = [this] (int octave) { editStep ([octave] (PatternStep& step) { step.octave = octave; }); };
    gateStepper.onChange = [this] (int gate) { editStep ([gate] (PatternStep& step) { step.gate = (float) gate / 100.0f; }); };
    strumRow.onChoose = [this] (int strum) { editStep ([strum] (PatternStep& step) { step.strum = (PatternStep::Strum) strum; }); };
    ratchetRow.onChoose = [this] (int index) { editStep ([index] (PatternStep& step) { step.ratchet = index + PatternStep::minRatchet; }); };

    lengthStepper.setTooltip ("How many steps the pattern has before it begins again, 1 to 32.");
    rateRow.setTooltip ("How long a step lasts: a quarter note to a 32nd; T is a triplet, a dot a dotted note.");
    swingStepper.setTooltip ("The share of each pair of steps its first lasts: 50 % is straight, 67 % a triplet feel.");
    startRow.setButtonTooltip (0, "Step 1 with each new chord.");
    startRow.setButtonTooltip (1, "The steps stay on the host's bars, as a rhythm part does; without a host position, as CHORD.");
    patternSwitch.setTooltip ("Play every chord with this pattern, in place of the performance mode.");
    kindRow.setButtonTooltip (0, "The step plays its notes.");
    kindRow.setButtonTooltip (1, "The step is silent.");
    kindRow.setButtonTooltip (2, "The notes before go on sounding through the step, until its gate.");
    velocityStepper.setTooltip ("How loud the step is, as a share of the velocity you play.");
    octaveStepper.setTooltip ("The step's notes moved by octaves.");
    gateStepper.setTooltip ("How much of the step its notes sound.");
    strumRow.setButtonTooltip (0, "The notes start together.");
    strumRow.setButtonTooltip (1, "The notes start one after another from the lowest, the strum time apart.");
    strumRow.setButtonTooltip (2, "The notes start one after another from the highest, the strum time apart.");
    ratchetRow.setTooltip ("The step struck this many times, evenly, within its length.");

    // Setting the size runs resized(), so the controls are added by now. adopt fills them before
    // the timer first compares shown with the plug-in.
    setSize (width, height);
    adopt();
    startTimerHz (refreshRateHz);
}

void PatternEditor::adopt()
{
    // Set first, since the calls below read it. The selection stays where the new pattern still
    // reaches it: index 11 in a pattern of 8 steps becomes min (11, 7) = 7. selectStep runs even
    // if the index stays, as the step there may hold other values.
    shown = { plugin.patternName(), plugin.pattern() };
    grid.show (shown.pattern);
    selectStep (std::min (grid.selectedStep(), shown.pattern.stepCount() - 1));
    showSettings();
    menu.refresh();
}

void PatternEditor::showSettings()
{
    const auto& pattern = shown.pattern;
    lengthStepper.setValue (pattern.stepCount());
    swingStepper.setValue (pattern.swing);
    rateRow.select ((int) pattern.rate);
    startRow.select ((int) pattern.start);
}

// Safe to call from grid.onSelect: grid.select does not call back, so the two cannot chase each
// other.
void PatternEditor::selectStep (int step)
{
    if (step != grid.selectedStep())
        grid.select (step);
    repaint (stepNameArea);
    showStep();
}

void PatternEditor::showStep()
{
    const auto& step = shown.pattern.steps[(size_t) grid.selectedStep()];
    const auto isHit = step.kind == PatternStep::Kind::hit;

    kindRow.select ((int) step.kind);
    // A rest or a tie shows its stored values too. Changing the kind leaves them in the step, so
    // they are back when it becomes a hit again.
    velocityStepper.setValue (step.velocity);
    octaveStepper.setValue (step.octave);
    gateStepper.setValue (percentOf (step.gateShare()));
    strumRow.select ((int) step.strum);
    ratchetRow.select (step.ratchet - PatternStep::minRatchet);

    // A tie plays its gate alone, a rest nothing.
    for (auto* control : std::initializer_list<juce::Component*> { &velocityStepper, &octaveStepper, &strumRow, &ratchetRow })
        setUsed (*control, isHit);
    setUsed (gateStepper, step.kind != PatternStep::Kind::rest);
}

void PatternEditor::publish (const Pattern& edited)
{
    shown.pattern = edited;
    // After an edit in the grid, edited refers to the grid's own pattern, so show finds it equal
    // and returns at once; after an edit by a control it repaints.
    grid.show (edited);
    // With index 12 selected, a length cut from 16 to 8 moves the selection to 7, the last step
    // left.
    if (grid.selectedStep() >= edited.stepCount())
        selectStep (edited.stepCount() - 1);
    showSettings();
    showStep();

    // What is handed over equals shown, name included, so that timerCallback does not take the
    // player's own edit for one made elsewhere.
    plugin.setPattern (edited, shown.name);
    // Sent just while the switch is off, so a drag over many steps does not make a host gesture
    // for each of them.
    if (plugin.value ("pattern") < 0.5f)
        setAsCompleteGesture (plugin.parameters, "pattern", 1.0f);
    setNotice ({}, false);
}

void PatternEditor::editPattern (const std::function<void (Pattern&)>& edit)
{
    // The edit is made on a copy to be compared: choosing the value already set neither reaches
    // the plug-in nor switches the pattern on.
    auto edited = shown.pattern;
    edit (edited);
    if (edited != shown.pattern)
        publish (edited);
}

void PatternEditor::editStep (const std::function<void (PatternStep&)>& edit)
{
    // Capturing edit by reference holds because editPattern calls the function before it returns
    // and keeps no copy.
    editPattern ([this, &edit] (Pattern& edited) { edit (edited.steps[(size_t) grid.selectedStep()]); });
}

void PatternEditor::timerCallback()
{
    // A number outside the grid's steps puts the light out.
    grid.light (plugin.performer.patternStep.load());

    // The name counts as well: equal steps under another name still need the new name in shown, or
    // the next edit would hand back the old one.
    if (plugin.pattern() != shown.pattern || plugin.patternName() != shown.name)
        adopt();

    tickNotice();
}

void PatternEditor::paint (juce::Graphics& g)
{
    drawPanelHeading (g, "Your rhythm, step by step.", "PATTERN EDITOR", 30, 560);
    drawCaptions (g, captions);

    g.setColour (inkColour);
    g.setFont (font (15.0f, true));
    // Steps count from 0 in the code and from 1 for the player. selectStep repaints just
    // stepNameArea, so the text has to stay inside it.
    g.drawText ("STEP " + juce::String (grid.selectedStep() + 1), stepNameArea, left, true);

    drawNotice (g, inkColour);
    drawRules (g, { 150, 406 });
}

void PatternEditor::resized()
{
    // The settings in a row under the captions above them, the grid, the step's details.
    const std::pair<juce::Component*, juce::Rectangle<int>> placed[] {
        { &menu, menuBounds },                     { &lengthStepper, { 30, 104, 120, 33 } },  { &rateRow, { 166, 104, 416, 33 } },
        { &swingStepper, { 598, 104, 120, 33 } },  { &startRow, { 734, 104, 130, 33 } },      { &patternSwitch, { 880, 104, 150, 33 } },
        { &grid, gridArea },                       { &kindRow, { 112, 434, 180, 33 } },       { &velocityStepper, { 308, 434, 120, 33 } },
        { &octaveStepper, { 444, 434, 110, 33 } }, { &gateStepper, { 570, 434, 120, 33 } },   { &strumRow, { 706, 434, 170, 33 } },
        { &ratchetRow, { 892, 434, 138, 33 } },
    };

    for (const auto& [control, bounds] : placed)
        control->setBounds (bounds);
}
} // namespace nuvel::editor
