#include "chords/PluginCore.h"

#include "chords/Controls.h"

using parameterTable::row;

namespace
{
using Map = instruments::ControllerMap;

static_assert (controls::pads.size() == Map::numActions && controls::knobs.size() == Map::numKnobs);

// The sound parameter each knob moves, its row found when compiling.
constexpr auto knobTargets = []
{
    std::array<size_t, controls::knobs.size()> rows {};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = parameterTable::row (controls::knobs[i].parameterId);
    return rows;
}();
} // namespace

bool PluginCore::handleController (const juce::MidiMessage& message)
{
    // A key held on the keyboard is released by its note-off, even when a pad has its note.
    const auto keyboardHoldsNote = message.isNoteOff()
                                   && performer.isKeyDown (juce::jlimit (1, nuvel::ChordPerformer::numChannels, message.getChannel()),
                                                           message.getNoteNumber());

    const auto event = controllerMap.handleMidi (message, keyboardHoldsNote);

    if (event.type == Map::action)
    {
        const auto& pad = controls::pads[(size_t) event.slot];

        if (pad.chordType >= 0)
        {
            setMidiParameter ("keyMode", 0.0f, false);
            setMidiParameter ("chord", (float) pad.chordType, false);
        }
        else
        {
            setExtensionSelection (isOnAt (parameterTable::extensionRows[(size_t) pad.extension]) ? -1 : pad.extension, false);
        }

        // A sounding chord is rebuilt at once from the new harmony.
        performer.changeSettings (blockSettings (performanceSettings()));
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

            if (target != current)
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (target);
                parameter->endChangeGesture();
                refreshSound();
            }

            controllerMap.setKnobParameter (event.slot, parameter->getValue());
        }
    }

    return event.type != Map::pass;
}

int64_t PluginCore::legacyControllerFingerprint() const noexcept
{
    uint64_t hash = 0x14650FB0739D0383ull;

    for (auto legacyRow = parameterTable::firstLegacyRow; legacyRow < parameterTable::legacyRowsEnd; ++legacyRow)
    {
        const auto truncated = (int64_t) (int32_t) valueAt (legacyRow);
        hash = (hash ^ (uint64_t) truncated) * 0x100000001B3ull;
    }

    return (int64_t) hash;
}

void PluginCore::syncLegacyControllers()
{
    const auto fingerprint = legacyControllerFingerprint();
    if (legacyFingerprint.exchange (fingerprint) == fingerprint)
        return;

    // A legacy switch that is off leaves its group to the learned or loaded bindings.
    applyLegacyControllers (isOn<row ("padEnabled")>(), isOn<row ("knobEnabled")>());
}

void PluginCore::migrateLegacyControllers()
{
    legacyFingerprint.store (legacyControllerFingerprint());

    // Such a project kept its whole controller setup in these parameters: a group switched off had no controls.
    applyLegacyControllers (true, true);
}

void PluginCore::applyLegacyControllers (bool replacePads, bool replaceKnobs)
{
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
