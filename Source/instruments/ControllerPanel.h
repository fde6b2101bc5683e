/*
    The controller map's user interface: a fixed-size component, shown by the instrument's
    editor in a pop-over, where the user picks a built-in or saved profile, saves and loads
    profile files, makes or resets the startup default, learns, clears and tunes the binding of
    every action pad and knob (one ControllerRow per slot), reads a short help page and follows a
    one-line status.

    Like the map it is reusable: the instrument passes the map, its colours and the names of its
    actions and knobs (none for an instrument whose knobs control nothing). The panel runs on the message thread and polls the map twelve times a
    second, so whatever the audio thread changes (a completed learn, a status) shows within a
    tick. A learn never outlives the panel: destroying it cancels a waiting learn.
*/

#pragma once

#include "ControllerMap.h"
#include "ControllerRow.h"
#include "ControllerTheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace instruments::ui
{
class ControllerPanel : public juce::Component,
                        private juce::Timer
{
public:
    ControllerPanel (ControllerMap& map, ControllerTheme theme, const juce::StringArray& actionNames,
                     const juce::StringArray& knobNames);
    ~ControllerPanel() override;

    /** 0 Actions, 1 Knobs, 2 Help. */
    void showTab (int newTab);

    /** Brings the profile box, the rows and the Cancel button up to date with the map. */
    void refresh();

    /** Opens the asynchronous save (true) or load (false) dialog for a profile file. */
    void chooseFile (bool save);

    /** Saves to or loads from a chosen profile file and reports the outcome in the status line;
        where the file dialogs end. */
    void useProfileFile (bool save, const juce::File& file);

    /** The status line's text: the panel's own message, or else the map's status. */
    juce::String statusLine() const;

    /** Where the status line is drawn; it leaves room for Cancel while that is visible. */
    juce::Rectangle<int> statusBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void paintHelp (juce::Graphics& g);
    void updateProfileBox();
    void chooseProfile();
    void makeDefault();
    void resetDefault();
    void cancelLearnFromButton();

    ControllerMap& map;
    const ControllerTheme theme;

    juce::ComboBox profileBox;
    juce::TextButton saveButton { "Save..." };
    juce::TextButton loadButton { "Load..." };
    juce::TextButton makeDefaultButton { "Make Default" };
    juce::TextButton resetDefaultButton { "Reset Default" };
    juce::TextButton actionsTab { "Actions" };
    juce::TextButton knobsTab { "Knobs" };
    juce::TextButton helpTab { "Help" };
    juce::TextButton cancelButton { "Cancel" };

    std::vector<std::unique_ptr<ControllerRow>> actionRows;
    std::vector<std::unique_ptr<ControllerRow>> knobRows;

    std::unique_ptr<juce::FileChooser> chooser;
    juce::StringArray shownItems;
    int shownProfile = -1;
    juce::String message;
    int tab = 0;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerPanel)
};
} // namespace instruments::ui
