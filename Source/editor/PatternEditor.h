#pragma once

// PatternEditor is the pop-over in which a player writes the instance's pattern: the menu of
// patterns (new, factory, their own files, save and load) with what became of a file beside it;
// the pattern's length, rate, swing and start and the pattern switch; the step grid; and below
// it the step selected, its kind (hit, rest or tie), velocity, octave, gate, strum and ratchet.
// The editor builds a new one for every click on "EDIT PATTERN  +". Every edit puts the whole
// pattern in place at once (it plays from the next step, saved with the project), and switches
// the pattern on, as a learned chord switches Custom chords on. Its timer lights the step playing
// and follows a pattern put in place elsewhere (a project restored, a program). Nothing needs
// saving when it closes. Message thread only.

#include "chords/PatternRecord.h"
#include "editor/PatternGrid.h"
#include "editor/LibraryPanel.h"
#include "editor/PatternMenu.h"
#include "editor/Stepper.h"
#include "editor/Widgets.h"

class PluginCore;

namespace nuvel::editor
{
class PatternEditor : public LibraryPanel
{
public:
    explicit PatternEditor (PluginCore& plugin);

    /** The step playing, a pattern put in place elsewhere, a notice whose time is up. */
    void timerCallback() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    /** Shows the plug-in's pattern, whole. */
    void adopt();
    void showSettings();
    void showStep();
    void selectStep (int step);

    /** Puts an edited pattern in place, shown and played. */
    void publish (const Pattern& edited);
    void editPattern (const std::function<void (Pattern&)>& edit);
    void editStep (const std::function<void (PatternStep&)>& edit);

    PluginCore& plugin;
    NamedPattern shown;

    PatternMenu menu;
    Stepper lengthStepper, swingStepper;
    ButtonRow rateRow, startRow;
    ParameterSwitch patternSwitch;
    PatternGrid grid;
    ButtonRow kindRow;
    Stepper velocityStepper, octaveStepper, gateStepper;
    ButtonRow strumRow, ratchetRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternEditor)
};
} // namespace nuvel::editor
