/*
 * Each incoming MIDI message is either passed on, swallowed or turned into an action, knob or
 * strum event. handleMidi first settles releases and repeats of presses it already took, then
 * offers the message to a pending learn, and last looks for a bound slot. Four tables with one
 * entry per channel and number remember what is held, and the clear methods reset them in part or
 * in full.
 */
#include "ControllerMap.h"

namespace instruments
{
namespace
{
constexpr uint16_t maxHolds = 65535;
constexpr int pressThreshold = 64;
} // namespace

ControllerMap::Event ControllerMap::handleMidi (const juce::MidiMessage& message, bool keyboardHoldsNote)
{
    if (message.getRawDataSize() < 3)
        return {};

    const auto* data = message.getRawData();
    const auto statusType = data[0] & 0xf0;
    const auto isNote = statusType == 0x80 || statusType == 0x90;
    const auto isController = statusType == 0xb0;

    if ((! isNote && ! isController) || data[1] >= 128 || data[2] >= 128)
        return {};

    const auto channel = (data[0] & 0x0f) + 1;
    const int number = data[1];
    const int value = data[2];
    // Channel 10, note 36 gives 9 * 128 + 36 = 1188.
    const auto index = (size_t) ((channel - 1) * 128 + number);
    const auto isRelease = isNote && (statusType == 0x80 || value == 0);
    const auto isPress = isNote && ! isRelease;

    // A press the map took owns its release, whatever happened to the binding since.
    if (isRelease && noteHolds[index] > 0)
    {
        --noteHolds[index];
        noteDown[index] = false;
        return { consumed, 0, 0 };
    }

    // A repeated press without a release between is swallowed and triggers no second action.
    if (isPress && noteDown[index])
        return { consumed, 0, 0 };

    if (isController)
    {
        // This comes before the learn step, so a reserved controller can never be bound by
        // example.
        if (isReservedController (number))
        {
            if (learnSlot.load() >= 0)
                status.store (reservedStatus);

            return {};
        }

        if (ccLatched[index] && value < pressThreshold)
        {
            ccLatched[index] = false;
            ccDown[index] = false;
            return { consumed, 0, 0 };
        }
    }

    const auto waiting = learnSlot.load();
    // Pads learn from a note press or a controller value of at least 64; knobs and the strum plate
    // take controllers alone, at any value.
    if (waiting >= 0 && waiting < activeSlots()
        && ((isPress && waiting < numActions) || (isController && (waiting >= numActions || value >= pressThreshold))))
        return captureLearn (waiting, isNote, channel, number, index);

    const auto source = sourceOf ({ isNote ? note : controlChange, channel, number, 0, false });

    const auto pad = findAudioSlot (0, numActions, source);
    if (pad >= 0)
    {
        if (isController)
        {
            if (value < pressThreshold)
            {
                ccDown[index] = false;
                return { consumed, 0, 0 };
            }

            // Values of 100 and then 110 make one action; the controller must fall below 64 before
            // it can trigger again.
            if (ccDown[index])
                return { consumed, 0, 0 };

            ccLatched[index] = true;
            ccDown[index] = true;
            return { action, pad, value };
        }

        if (isRelease)
            return keyboardHoldsNote ? Event {} : Event { consumed, 0, 0 };

        holdNote (index);
        return { action, pad, value };
    }

    const auto knobSlot = findAudioSlot (firstKnobSlot, firstKnobSlot + numKnobs, source);
    if (knobSlot >= 0)
        return { knob, knobSlot - firstKnobSlot, value };

    if (hasStrumPlate && findAudioSlot (strumSlot, strumSlot + 1, source) >= 0)
        return { strum, 0, value };

    return {};
}

void ControllerMap::holdNote (size_t index) noexcept
{
    noteDown[index] = true;
    // The count stops at its maximum, since wrapping to 0 would lose the claim on pending
    // releases.
    if (noteHolds[index] < maxHolds)
        ++noteHolds[index];
}

int ControllerMap::findAudioSlot (int first, int end, uint32_t source) const noexcept
{
    for (auto slot = first; slot < end; ++slot)
        if ((audioWords[(size_t) slot] & sourceMask) == source)
            return slot;

    return -1;
}

// noteHolds and ccLatched are kept so that outstanding releases are still swallowed. A new press
// can then raise a note's count to 2, and both releases are consumed.
void ControllerMap::clearHeldFlags()
{
    noteDown.fill (false);
    ccDown.fill (false);
}

void ControllerMap::clearChannel (int channel)
{
    if (channel < 1 || channel > 16)
        return;

    const auto first = (size_t) (channel - 1) * 128;
    std::fill_n (noteHolds.begin() + (std::ptrdiff_t) first, 128, uint16_t (0));
    std::fill_n (noteDown.begin() + (std::ptrdiff_t) first, 128, false);
    std::fill_n (ccDown.begin() + (std::ptrdiff_t) first, 128, false);
    std::fill_n (ccLatched.begin() + (std::ptrdiff_t) first, 128, false);
}

// This also drops the claim on pending releases, so they are routed like any other message.
void ControllerMap::clearRouting()
{
    noteHolds.fill (0);
    noteDown.fill (false);
    ccDown.fill (false);
    ccLatched.fill (false);
}
} // namespace instruments
