/*
 * Routes controller events into parameter changes and keeps the controller map in step with the
 * legacy pad and knob parameters. Each message goes through the controller map first: an action
 * comes back as a change of chord type or extension, a knob as a move of one sound parameter. In
 * the other direction the legacy parameters are hashed, and a hash that differs from the stored
 * one leads to new bindings.
 */
#include "chords/ChordEngine.h"

using parameterTable::row;

namespace
{
using Map = instruments::ControllerMap;

// The chord type chosen by action pads 1-4: Major, Minor, Sus 4, Dim.
constexpr std::array<int, 4> qualities { 0, 1, 3, 4 };

// The sound parameter moved by knobs 1-8.
constexpr auto knobTargets = parameterTable::rowsOf (std::array<const char*, Map::numKnobs> { "tone", "colour", "attack", "release",
                                                                                              "chorus", "delay", "reverb", "volume" });
} // namespace

bool ChordEngine::handleController (const juce::MidiMessage& message)
{
    auto keyboardHoldsNote = false;
    if (message.isNoteOff())
    {
        const auto channel = juce::jlimit (1, numChannels, message.getChannel());
        // The count is read before handleMidi() lowers it for this same note-off, so a non-zero
        // count means a key on this channel is still waiting for its release.
        keyboardHoldsNote = noteCount[(size_t) channel - 1][(size_t) message.getNoteNumber()] != 0;
    }

    const auto event = controllerMap.handleMidi (message, keyboardHoldsNote);

    if (event.type == Map::action)
    {
        const auto before = harmonyFingerprint();

        if (event.slot < (int) qualities.size())
        {
            setMidiParameter ("keyMode", 0.0f, false);
            setMidiParameter ("chord", (float) qualities[(size_t) event.slot], false);
        }
        else
        {
            // Slots after the four chord types are extensions, so slot 4 is extension 0. Pressing
            // the one that is already on selects -1, which is none.
            const auto extension = event.slot - (int) qualities.size();
            setExtensionSelection (isOnAt (parameterTable::extensionRows[(size_t) extension]) ? -1 : extension, false);
        }

        const auto after = harmonyFingerprint();
        // The chord is restarted just below, so the new fingerprint is stored now. With the old
        // one left in place, a later comparison would find this change a second time.
        lastHarmonyFingerprint = after;

        if (after != before && rootNote >= 0)
            triggerChord (rootNote, chordVelocity);
    }
    else if (event.type == Map::knob)
    {
        // Nuvel Chords has no sound parameters: its knobs move nothing.
        auto* parameter = parameterObjects[knobTargets[(size_t) event.slot]];
        if (parameter == nullptr)
            return true;

        const auto current = parameter->getValue();
        auto produced = 0.0f;

        if (controllerMap.macroValue (event.slot, event.value, current, produced))
        {
            // The host gets the value snapped to the parameter's range and step.
            const auto target = parameter->convertTo0to1 (parameter->convertFrom0to1 (produced));

            // A small turn may snap back to the step the parameter is on; the host then gets no
            // gesture.
            if (target != current)
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (target);
                parameter->endChangeGesture();
                sink.refreshSound();
            }

            // Read back from the parameter instead of taken from target, so the map holds the real
            // value even when nothing was sent.
            controllerMap.setKnobParameter (event.slot, parameter->getValue());
        }
    }

    return event.type != Map::pass;
}

int64_t ChordEngine::legacyControllerFingerprint() const noexcept
{
    uint64_t hash = 0x14650FB0739D0383ull;

    for (auto legacyRow = parameterTable::firstLegacyRow; legacyRow < parameterTable::ids.size(); ++legacyRow)
    {
        // Only whole numbers count: 36.2 and 36.9 hash alike. The multiplication after each XOR
        // makes the position of a value matter too.
        const auto truncated = (int64_t) (int32_t) valueAt (legacyRow);
        hash = (hash ^ (uint64_t) truncated) * 0x100000001B3ull;
    }

    return (int64_t) hash;
}

void ChordEngine::syncLegacyControllers()
{
    const auto fingerprint = legacyControllerFingerprint();
    // exchange() stores the new hash and returns the old one in a single step, so one change is
    // applied once.
    if (legacyFingerprint.exchange (fingerprint) == fingerprint)
        return;

    // A legacy switch that is off leaves its group to the learned or loaded bindings.
    applyLegacyControllers (isOn<row ("padEnabled")>(), isOn<row ("knobEnabled")>());
}

void ChordEngine::migrateLegacyControllers()
{
    // With the hash stored, the next syncLegacyControllers() sees no change and does not apply
    // these values again.
    legacyFingerprint.store (legacyControllerFingerprint());

    // Such a project kept its whole controller setup in these parameters: a group switched off had no controls.
    applyLegacyControllers (true, true);
}

void ChordEngine::applyLegacyControllers (bool replacePads, bool replaceKnobs)
{
    // A group that is switched off keeps default bindings here; they matter only when its replace
    // flag is set, as in a migration.
    Map::Bindings bindings {};

    if (isOn<row ("padEnabled")>())
        for (size_t i = 0; i < Map::numActions; ++i)
            bindings[i] = { Map::note, integerValue<row ("padChannel")>(), (int) valueAt (parameterTable::padRows[i]), 0, false };

    if (isOn<row ("knobEnabled")>())
        for (size_t i = 0; i < Map::numKnobs; ++i)
            bindings[Map::firstKnobSlot + i] = { Map::controlChange, integerValue<row ("knobChannel")>(),
                                                 (int) valueAt (parameterTable::knobRows[i]), integerValue<row ("knobMode")>(), false };

    controllerMap.applyLegacy (bindings, replacePads, replaceKnobs);
}
