/*
 * MIDI learn binds a waiting slot to the next suitable message. beginLearn sets the atomic
 * learnSlot on the message thread; handleMidi sees it on the audio thread and passes the message
 * to captureLearn, which publishes the new binding and ends the wait. Both sides report progress
 * through status and statusSlot, which statusText turns into a sentence.
 */
#include "ControllerMap.h"

namespace instruments
{
void ControllerMap::beginLearn (int slot)
{
    if (slot < 0 || slot >= activeSlots())
        return;

    learnSlot.store (slot);
    statusSlot.store (slot);
    status.store (learningStatus);
}

void ControllerMap::cancelLearn()
{
    learnSlot.store (-1);
    status.store (learnCancelledStatus);
}

ControllerMap::Event ControllerMap::captureLearn (int slot, bool isNote, int channel, int number, size_t index)
{
    // The capturing press is swallowed, so its release must be too, whether or not the capture succeeds.
    if (isNote)
    {
        holdNote (index);
    }
    else if (slot < numActions)
    {
        // A pad's control change is latched as pressed, so handleMidi swallows its next value
        // below 64 as the release. Knobs and the strum plate have no release to own.
        ccLatched[index] = true;
        ccDown[index] = true;
    }

    // Learning only changes the source: a knob keeps its encoding and pickup setting.
    auto candidate = binding (slot);
    candidate.kind = isNote ? note : controlChange;
    candidate.channel = channel;
    candidate.number = number;

    const auto other = duplicateSlot (slot, candidate);
    if (other >= 0)
    {
        // statusSlot names the slot that already owns the source. learnSlot stays set, so the wait
        // goes on and the player can try another control.
        statusSlot.store (other);
        status.store (sourceTakenStatus);
        return { consumed, 0, 0 };
    }

    // The message thread may have cancelled or moved the wait since this message arrived.
    auto expected = slot;
    if (! learnSlot.compare_exchange_strong (expected, -1))
        return { consumed, 0, 0 };

    const auto word = pack (candidate);
    publishSlot (slot, word, customProfile);
    // The audio thread's own copy is updated at once, so the very next message is already routed
    // by the new binding.
    audioWords[(size_t) slot] = word;

    statusSlot.store (slot);
    status.store (learnedStatus);
    return { consumed, 0, 0 };
}

juce::String ControllerMap::statusText() const
{
    switch (status.load())
    {
        case learningStatus:
            return "Move the control for " + slotName (learnSlot.load()) + ".";
        case learnedStatus:
            return "Learned " + slotName (statusSlot.load()) + ". Ready to play.";
        case sourceTakenStatus:
            return "That MIDI source already controls " + slotName (statusSlot.load()) + ". Choose another source or clear it first.";
        case reservedStatus:
            return "CC64 and CC120-127 remain reserved for sustain and channel commands. Choose another control.";
        case clearedStatus:
            return "Assignment cleared.";
        case profileLoadedStatus:
            return "Controller profile loaded. Sound presets will preserve these assignments.";
        case learnCancelledStatus:
            return "MIDI Learn cancelled.";
        default:
            break;
    }

    if (profile.load() == genericProfile)
        return "Normal keyboard notes work immediately. Learn pads or knobs only if you want them.";

    return "Controller ready. Use momentary pads with Note Repeat off.";
}
} // namespace instruments
