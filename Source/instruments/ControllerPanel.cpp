/*
 * Puts a controller map on screen for editing, with profile and file commands, tabs of rows and a
 * status line. A command goes to the map first and the panel then redraws from the map, so the
 * user's changes and those made elsewhere appear through the same refresh, which a timer repeats.
 * The constructor has to create the rows before it sets the size, since that lays them out.
 * Commands clear or replace message, because a message left in place hides the map's own status. A
 * waiting learn is ended before a profile is chosen, a file dialog opens or the default is reset.
 */
#include "ControllerPanel.h"

#include "ControllerFont.h"

namespace instruments::ui
{
namespace
{
// Item id = profile number + 1, so the box shows the profile in force whatever its name: a
// custom profile is the third item even when it carries a built-in's name.
const juce::StringArray builtInProfiles { ControllerMap::genericProfileName, ControllerMap::akaiProfileName };

// Limits the profile first, so an out-of-range number still gives a usable id: a value above
// customProfile gives the custom item's id.
int itemId (int profile)
{
    return juce::jlimit ((int) ControllerMap::genericProfile, (int) ControllerMap::customProfile, profile) + 1;
}

// Row i starts at 193 + 31 * i, leaving a gap of two pixels: the third is at 255. Nine rows fit
// above the dividing line at 481, since the ninth ends at 441 + 29 = 470.
constexpr int rowX = 24, firstRowY = 193, rowPitch = 31, rowWidth = 694, rowHeight = 29;

struct Heading
{
    int tab;
    const char* text;
    int x, width;
};

// The x positions follow the columns of ControllerRow shifted by rowX: the encoder box at 265 + 24
// = 289 stands below ENCODER FORMAT. Change them together with ControllerRow::resized.
constexpr Heading headings[] {
    { 0, "ACTION", 29, 177 },
    { 0, "MIDI SOURCE", 222, 300 },
    { 1, "SOUND CONTROL", 29, 177 },
    { 1, "MIDI SOURCE", 130, 300 },
    { 1, "ENCODER FORMAT", 289, 175 },
    { 1, "PICKUP", 474, 75 },
};

struct HelpSection
{
    const char* heading;
    const char* paragraph;
};

constexpr HelpSection helpSections[] {
    { "Start with the keys",
      "Generic keyboard leaves extra controls unassigned. Your ordinary keyboard notes continue to choose chord roots." },
    { "Learn one control at a time",
      "Click Learn, then press one pad or move one control. Use momentary pads or buttons, with Note Repeat off. "
      "Clear removes an assignment." },
    { "Keep pad notes separate from keys",
      "A pad and key sending the same note and MIDI channel act alike. Put pads on another channel to keep those keys "
      "playable. Duplicate assignments are rejected." },
    { "Choose the right encoder format",
      "Absolute knobs send their position. Pickup prevents jumps after a sound change. For endless encoders, match "
      "their relative format; pickup is then unnecessary." },
    { "Keep a reusable controller profile",
      "Mappings stay in the host project and survive sound-preset changes. Save and Load share named profiles; "
      "Make Default applies your setup to new instances." },
};

// Text beside Cancel ends at 25 + 592 = 617, short of the button's left edge at 632.
constexpr int statusX = 25, statusY = 492, statusHeight = 39, statusWidth = 690, statusWidthBesideCancel = 592;
} // namespace

ControllerPanel::ControllerPanel (ControllerMap& mapToEdit, ControllerTheme panelTheme,
                                  const juce::StringArray& actionNames, const juce::StringArray& knobNames)
    : map (mapToEdit), theme (panelTheme)
{
    profileBox.setName ("Controller profile");
    profileBox.setColour (juce::ComboBox::backgroundColourId, theme.surface);
    profileBox.setColour (juce::ComboBox::textColourId, theme.ink);
    profileBox.setColour (juce::ComboBox::outlineColourId, theme.line);
    profileBox.setTooltip ("Start with ordinary keyboard input, choose a built-in setup, or load your own saved profile.");

    saveButton.setTooltip ("Save a reusable named controller profile as a JSON file.");
    loadButton.setTooltip ("Load a saved controller profile.");
    makeDefaultButton.setTooltip ("Use the current mappings for new instances of this instrument.");
    resetDefaultButton.setTooltip ("Clear the saved startup default, so that new instances start with Generic keyboard.");
    cancelButton.setTooltip ("Cancel MIDI Learn without changing this assignment.");

    for (auto* child : std::initializer_list<juce::Component*> { &profileBox, &saveButton, &loadButton, &makeDefaultButton,
                                                                 &resetDefaultButton, &actionsTab, &knobsTab, &helpTab,
                                                                 &cancelButton })
        addAndMakeVisible (child);

    profileBox.onChange = [this] { chooseProfile(); };
    saveButton.onClick = [this] { chooseFile (true); };
    loadButton.onClick = [this] { chooseFile (false); };
    makeDefaultButton.onClick = [this] { makeDefault(); };
    resetDefaultButton.onClick = [this] { resetDefault(); };
    actionsTab.onClick = [this] { showTab (0); };
    knobsTab.onClick = [this] { showTab (1); };
    helpTab.onClick = [this] { showTab (2); };
    cancelButton.onClick = [this] { cancelLearnFromButton(); };

    // Rows start hidden, and showTab decides which appear. The callback clears message so that the
    // map's status is no longer covered once a row has changed something.
    const auto addRow = [this] (std::vector<std::unique_ptr<ControllerRow>>& rows, int slot, const juce::String& label)
    {
        rows.push_back (std::make_unique<ControllerRow> (map, theme, slot, label, [this]
        {
            message.clear();
            refresh();
        }));
        addChildComponent (*rows.back());
    };

    // A StringArray gives an empty string for an index past its end, so a short list of names
    // leaves a bare number as the label.
    for (int i = 0; i < ControllerMap::numActions; ++i)
        addRow (actionRows, i, juce::String (i + 1) + "  " + actionNames[i]);

    // An instrument whose knobs control nothing passes no names: its Knobs tab stays shut.
    if (knobNames.isEmpty())
        knobsTab.setEnabled (false);
    else
        for (int i = 0; i < ControllerMap::numKnobs; ++i)
            addRow (knobRows, ControllerMap::firstKnobSlot + i, "K" + juce::String (i + 1) + "  " + knobNames[i]);

    // Slots count from 0, so the strum slot is in use only when the active count exceeds its
    // index. Added to actionRows last, it takes the bottom line of the Actions tab.
    if (map.activeSlots() > ControllerMap::strumSlot)
        addRow (actionRows, ControllerMap::strumSlot, "Strum plate");

    // Calls resized, which places the rows; a row added after this would have no bounds.
    setSize (740, 554);
    showTab (0);
    refresh();
    startTimerHz (12);
}

ControllerPanel::~ControllerPanel()
{
    stopTimer();
    // The weak pointer in the dialog's callback is cleared by the Component base destructor, which
    // runs after this body, so the flag covers the time in between. It must be set before the
    // chooser goes.
    closing = true;
    chooser.reset();

    // A negative learnSlot means that no learn is waiting.
    if (map.learnSlot.load() >= 0)
        map.cancelLearn();
}

// A number outside 0 to 2 shows the nearest tab. Setting the toggles with a notification would
// call onClick and so this method again.
void ControllerPanel::showTab (int newTab)
{
    tab = juce::jlimit (0, 2, newTab);
    actionsTab.setToggleState (tab == 0, juce::dontSendNotification);
    knobsTab.setToggleState (tab == 1, juce::dontSendNotification);
    helpTab.setToggleState (tab == 2, juce::dontSendNotification);

    for (auto& row : actionRows)
        row->setVisible (tab == 0);

    for (auto& row : knobRows)
        row->setVisible (tab == 1);

    repaint();
}

void ControllerPanel::refresh()
{
    updateProfileBox();

    for (auto& row : actionRows)
        row->refresh();

    for (auto& row : knobRows)
        row->refresh();

    // The width in statusBounds depends on this visibility, so the status text narrows as soon as
    // Cancel appears.
    cancelButton.setVisible (map.learnSlot.load() >= 0);
    repaint();
}

void ControllerPanel::updateProfileBox()
{
    // The third item is the custom setup: the one in force, or else the one a built-in choice set aside.
    const auto profile = map.profile.load();
    auto items = builtInProfiles;
    // An empty name is removed below, which leaves only the two built-in items.
    items.add (profile == ControllerMap::customProfile ? map.profileName() : map.setAsideCustomName());
    items.removeEmptyStrings();

    // The user's pick reaches chooseProfile asynchronously; until the map changes, the box keeps it.
    if (items == shownItems && profile == shownProfile)
        return;

    shownItems = items;
    shownProfile = profile;
    profileBox.clear (juce::dontSendNotification);
    // Ids run from 1 in list order, which is what itemId relies on: the built-ins get 1 and 2, the
    // custom setup 3.
    profileBox.addItemList (items, 1);
    profileBox.setSelectedId (itemId (profile), juce::dontSendNotification);
}

void ControllerPanel::chooseProfile()
{
    message.clear();
    // Ends a waiting learn before the profile changes, so that the next control moved is not
    // learned into the newly chosen profile.
    map.cancelLearn();

    // An id of 0, meaning nothing selected, matches no branch, so no other profile is selected.
    const auto chosen = profileBox.getSelectedId();
    if (chosen == itemId (ControllerMap::genericProfile))
        map.selectGeneric();
    else if (chosen == itemId (ControllerMap::akaiProfile))
        map.selectAkai();
    else if (chosen == itemId (ControllerMap::customProfile))
        map.selectCustom();

    refresh();
}

// Unlike resetDefault, this leaves a waiting learn running. Only the message changes in the panel,
// so a repaint is enough.
void ControllerPanel::makeDefault()
{
    const auto result = map.makeDefault();
    message = result.wasOk() ? "Default saved. New instances will use this controller profile." : result.getErrorMessage();
    repaint();
}

void ControllerPanel::resetDefault()
{
    message.clear();
    map.cancelLearn();
    const auto result = map.resetDefault();
    message = result.wasOk() ? "Default reset. New instances start with Generic keyboard." : result.getErrorMessage();
    refresh();
}

void ControllerPanel::cancelLearnFromButton()
{
    message.clear();
    map.cancelLearn();
    refresh();
}

void ControllerPanel::chooseFile (bool save)
{
    if (map.learnSlot.load() >= 0)
        map.cancelLearn();

    message.clear();

    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // A save is offered under the profile's own name, without characters that file names may not
    // contain; a load just starts in the documents folder.
    const auto start = save ? documents.getChildFile (juce::File::createLegalFileName (map.profileName()) + ".json")
                            : documents;

    // Held as a member because a FileChooser must live until its dialog ends; opening another one
    // replaces it.
    chooser = std::make_unique<juce::FileChooser> (save ? "Save controller profile" : "Load controller profile",
                                                   start, "*.json", true, false, this);

    const int dialogFlags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting
                           : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    // The dialog may end after the pop-over closed; the weak reference and the flag make that a no-op.
    chooser->launchAsync (dialogFlags, [panel = juce::Component::SafePointer<ControllerPanel> (this), save] (const juce::FileChooser& dialog)
    {
        if (panel == nullptr || panel->closing)
            return;

        // A cancelled dialog returns an empty File, so nothing is saved or loaded and no message
        // is set.
        if (const auto file = dialog.getResult(); file != juce::File())
            panel->useProfileFile (save, file);
    });
}

void ControllerPanel::useProfileFile (bool save, const juce::File& file)
{
    auto result = save ? map.saveProfile (file) : map.loadProfile (file);

    // Reloading what was just saved makes this instance that named profile.
    if (save && result.wasOk())
        result = map.loadProfile (file);

    // If the reload fails after a successful save, its error is what shows. On success, saving
    // Warm.json reads "Profile saved: Warm".
    message = result.wasOk() ? (save ? "Profile saved: " : "Profile loaded: ") + file.getFileNameWithoutExtension()
                             : result.getErrorMessage();
    refresh();
}

juce::String ControllerPanel::statusLine() const
{
    // The panel's message wins until a command clears it; the timer's refresh leaves it alone.
    return message.isNotEmpty() ? message : map.statusText();
}

juce::Rectangle<int> ControllerPanel::statusBounds() const
{
    return { statusX, statusY, cancelButton.isVisible() ? statusWidthBesideCancel : statusWidth, statusHeight };
}

void ControllerPanel::timerCallback()
{
    refresh();
}

void ControllerPanel::paint (juce::Graphics& g)
{
    g.fillAll (theme.paper);

    g.setColour (theme.ink);
    g.setFont (controllerFont (23.0f, true));
    g.drawText ("Controller setup", 21, 14, 698, 31, juce::Justification::centredLeft, true);

    g.setColour (theme.muted);
    g.setFont (controllerFont (12.0f, false));
    g.drawText ("Ordinary keys work straight away. Learn extra controls below.", 22, 49, 696, 22,
                juce::Justification::centredLeft, true);

    if (tab == 2)
    {
        paintHelp (g);
    }
    else
    {
        g.setColour (theme.muted);
        g.setFont (controllerFont (9.0f, true));

        for (const auto& heading : headings)
            if (heading.tab == tab)
                g.drawText (heading.text, heading.x, 170, heading.width, 18, juce::Justification::centredLeft, true);
    }

    g.setColour (theme.line);
    g.drawHorizontalLine (481, 22.0f, 718.0f);

    g.setColour (map.learnSlot.load() >= 0 ? theme.deep : theme.ink);
    g.setFont (controllerFont (11.5f, false));
    g.drawFittedText (statusLine(), statusBounds(), juce::Justification::centredLeft, 2);
}

void ControllerPanel::paintHelp (juce::Graphics& g)
{
    // Sections start at 177, 237, 297, 357 and 417. The last paragraph ends at 417 + 21 + 34 =
    // 472, just above the line at 481, so a sixth section would not fit.
    int y = 177;

    for (const auto& section : helpSections)
    {
        g.setColour (theme.ink);
        g.setFont (controllerFont (12.5f, true));
        g.drawText (section.heading, 25, y, 690, 19, juce::Justification::centredLeft, true);

        g.setColour (theme.muted);
        g.setFont (controllerFont (11.5f, false));
        g.drawFittedText (section.paragraph, 25, y + 21, 690, 34, juce::Justification::centredLeft, 2);

        y += 60;
    }
}

void ControllerPanel::resized()
{
    profileBox.setBounds (22, 85, 277, 31);
    saveButton.setBounds (307, 85, 65, 31);
    loadButton.setBounds (380, 85, 65, 31);
    makeDefaultButton.setBounds (453, 85, 134, 31);
    resetDefaultButton.setBounds (595, 85, 123, 31);
    actionsTab.setBounds (22, 132, 224, 29);
    knobsTab.setBounds (258, 132, 224, 29);
    helpTab.setBounds (494, 132, 224, 29);
    cancelButton.setBounds (632, 497, 82, 29);

    const auto layOut = [] (std::vector<std::unique_ptr<ControllerRow>>& rows)
    {
        // Both lists use the same places, because at most one of them is visible at a time.
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i]->setBounds (rowX, firstRowY + rowPitch * static_cast<int> (i), rowWidth, rowHeight);
    };

    layOut (actionRows);
    layOut (knobRows);
}
} // namespace instruments::ui
