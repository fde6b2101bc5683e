/*
 * Shows one binding slot of the map as a line of controls and writes the user's edits straight
 * back to it. An edit goes to the map, then through onChange to the panel, and then refresh reads
 * the map again, so the line shows what the map holds and not what was clicked. Because refresh
 * sets the controls without notification, it does not trigger the edit handlers itself. The slot
 * number decides whether the encoder and pickup controls take part, and the fixed columns need a
 * row 694 pixels wide.
 */
#include "ControllerRow.h"

#include "ControllerFont.h"

namespace instruments::ui
{
namespace
{
// Item index = the binding's encoder mode.
const juce::StringArray encoderFormats { "Absolute", "Relative: offset", "Relative: 2s", "Relative: sign" };

constexpr float disabledClearAlpha = 0.42f;
constexpr float disabledPickupAlpha = 0.4f;
} // namespace

ControllerRow::ControllerRow (ControllerMap& mapToEdit, ControllerTheme rowTheme, int slotToShow,
                              const juce::String& rowLabel, std::function<void()> changeCallback)
    : map (mapToEdit), theme (rowTheme), slot (slotToShow), label (rowLabel), onChange (std::move (changeCallback))
{
    sourceLabel.setFont (controllerFont (11.5f, false));
    sourceLabel.setJustificationType (juce::Justification::centredLeft);
    sourceLabel.setColour (juce::Label::textColourId, theme.muted);
    sourceLabel.setName (label + " MIDI source");
    learnButton.setName ("Learn " + label);
    clearButton.setName ("Clear " + label);
    addAndMakeVisible (sourceLabel);
    addAndMakeVisible (learnButton);
    addAndMakeVisible (clearButton);

    if (isKnobRow())
        learnButton.setTooltip ("Turn one knob to assign it to " + label + ".");
    else if (slot == ControllerMap::strumSlot)
        learnButton.setTooltip ("Move a knob, wheel or slider to assign the strum plate.");
    else
        learnButton.setTooltip ("Press one pad or button to assign " + label + ".");
    clearButton.setTooltip ("Remove this assignment. Its input becomes available to other controls.");

    // The callback makes the panel refresh the other rows too: only one slot can be the waiting
    // one, so a row that was waiting before must go back to Learn.
    learnButton.onClick = [this]
    {
        map.beginLearn (slot);
        onChange();
        refresh();
    };
    clearButton.onClick = [this]
    {
        map.clearBinding (slot);
        onChange();
        refresh();
    };

    if (isKnobRow())
    {
        formatBox.setColour (juce::ComboBox::backgroundColourId, theme.surface);
        formatBox.setColour (juce::ComboBox::textColourId, theme.ink);
        formatBox.setColour (juce::ComboBox::outlineColourId, theme.line);
        formatBox.addItemList (encoderFormats, 1);
        formatBox.setName (label + " encoder format");
        formatBox.setTooltip ("Match the controller's encoder setting: absolute, binary offset, two's complement or sign magnitude.");
        pickupToggle.setName (label + " pickup");
        pickupToggle.setTooltip ("With absolute knobs, wait until the knob reaches the current sound value before changing it.");
        addAndMakeVisible (formatBox);
        addAndMakeVisible (pickupToggle);

        formatBox.onChange = [this]
        {
            // Starts from the map's present binding and changes one field, so a source learned
            // since the last refresh is kept.
            auto binding = map.binding (slot);
            // With nothing selected the index is -1, which the limit turns into 0, absolute;
            // "Relative: 2s" is stored as 2.
            binding.mode = juce::jlimit (0, encoderFormats.size() - 1, formatBox.getSelectedItemIndex());
            storeBinding (binding);
        };
        pickupToggle.onClick = [this]
        {
            auto binding = map.binding (slot);
            binding.pickup = pickupToggle.getToggleState();
            storeBinding (binding);
        };
    }

    refresh();
}

bool ControllerRow::isKnobRow() const noexcept
{
    // The upper end is exclusive: with numKnobs knobs, the last knob slot is firstKnobSlot +
    // numKnobs - 1.
    return slot >= ControllerMap::firstKnobSlot && slot < ControllerMap::firstKnobSlot + ControllerMap::numKnobs;
}

bool ControllerRow::isWaiting() const
{
    return map.learnSlot.load() == slot;
}

void ControllerRow::storeBinding (const ControllerMap::Binding& binding)
{
    // A refused change (its source is used elsewhere by now) needs no message: the refresh below
    // simply shows the stored value again.
    map.setBinding (slot, binding);
    onChange();
    refresh();
}

void ControllerRow::refresh()
{
    const auto binding = map.binding (slot);
    const auto conflict = map.conflictText (slot);
    const auto source = map.sourceText (slot);
    const bool hasConflict = conflict.isNotEmpty();

    // The column has room for just a mark; the tooltip carries the explanation on a second line.
    sourceLabel.setText (hasConflict ? source + "  !" : source, juce::dontSendNotification);
    sourceLabel.setTooltip (hasConflict ? source + "\n" + conflict : source);
    sourceLabel.setColour (juce::Label::textColourId, hasConflict ? theme.deep : theme.muted);

    // Read once, so that the button's text, its toggle and Clear agree even if the audio thread
    // ends the learn meanwhile.
    const bool waiting = isWaiting();
    learnButton.setButtonText (waiting ? "Waiting" : "Learn");
    learnButton.setToggleState (waiting, juce::dontSendNotification);

    // Clear stays available while waiting, because it is also the way to end that learn.
    const bool canClear = binding.kind != ControllerMap::unassigned || waiting;
    clearButton.setEnabled (canClear);
    clearButton.setAlpha (canClear ? 1.0f : disabledClearAlpha);

    if (isKnobRow())
    {
        // With a notification, a mode changed in the map would come back as a user edit, and
        // storeBinding would call refresh again.
        formatBox.setSelectedItemIndex (binding.mode, juce::dontSendNotification);
        pickupToggle.setToggleState (binding.pickup, juce::dontSendNotification);

        // Pickup only means something for absolute knobs; relative ones keep the stored state visible.
        const bool absolute = binding.mode == 0;
        pickupToggle.setEnabled (absolute);
        pickupToggle.setAlpha (absolute ? 1.0f : disabledPickupAlpha);
    }

    repaint();
}

void ControllerRow::paint (juce::Graphics& g)
{
    g.setColour (isWaiting() ? theme.deep.withAlpha (0.09f) : theme.surface.withAlpha (0.6f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);

    g.setColour (theme.ink);
    g.setFont (controllerFont (11.5f, true));
    // The label ends before the source column: 7 + 94 = 101 against 105 on knob rows, 7 + 185 =
    // 192 against 197 on the others.
    g.drawText (label, 7, 0, isKnobRow() ? 94 : 185, getHeight(), juce::Justification::centredLeft, true);
}

void ControllerRow::resized()
{
    const int h = getHeight();

    if (isKnobRow())
    {
        sourceLabel.setBounds (105, 0, 150, h);
        formatBox.setBounds (265, 0, 175, h);
        pickupToggle.setBounds (449, 0, 75, h);
    }
    else
    {
        sourceLabel.setBounds (197, 0, 325, h);
    }

    // Clear ends at 618 + 76 = 694, the panel's rowWidth. The panel's column headings are placed
    // to match these positions, so move both together.
    learnButton.setBounds (533, 0, 76, h);
    clearButton.setBounds (618, 0, 76, h);
}
} // namespace instruments::ui
