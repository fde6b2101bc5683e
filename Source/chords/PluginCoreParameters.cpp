/*
 * Reads and writes parameters by their row in the identifier table, which indexes both the raw
 * values and the parameter objects. Access by name first searches for the row, then takes the same
 * path. The performer's settings are gathered here from rows fixed when compiling.
 */
#include "chords/PluginCore.h"

#include <cstring>

using parameterTable::row;

int PluginCore::parameterIndex (const char* id) const noexcept
{
    for (size_t i = 0; i < parameterTable::ids.size(); ++i)
        if (std::strcmp (parameterTable::ids[i], id) == 0)
            return (int) i;

    // With no row found, value gives 0 and setMidiParameter does nothing.
    return -1;
}

float PluginCore::value (const char* id) const noexcept
{
    const auto index = parameterIndex (id);
    return index >= 0 ? valueAt ((size_t) index) : 0.0f;
}

float PluginCore::valueAt (size_t row) const noexcept
{
    // The row must be below parameterSlots, as it is not checked here.
    const auto* raw = rawValues[row];
    return raw != nullptr ? raw->load (std::memory_order_acquire) : 0.0f;
}

void PluginCore::setMidiParameter (const char* id, float realValue, bool gesture)
{
    const auto index = parameterIndex (id);
    auto* parameter = index >= 0 ? parameterObjects[(size_t) index] : nullptr;

    if (parameter == nullptr)
        return;

    const auto normalised = parameter->convertTo0to1 (realValue);

    // Compared in normalised form: a value already in place starts no gesture and does not notify
    // the host.
    if (parameter->getValue() == normalised)
        return;

    if (gesture)
        parameter->beginChangeGesture();

    parameter->setValueNotifyingHost (normalised);

    if (gesture)
        parameter->endChangeGesture();
}

// Each value is loaded on its own, so a change made meanwhile can show in part of the record. The
// chord set, pattern and progression are not filled in here; blockSettings adds them.
nuvel::PerformanceSettings PluginCore::performanceSettings() const noexcept
{
    nuvel::PerformanceSettings settings;
    settings.chordType = integerValue<row ("chord")>();
    settings.keyMode = integerValue<row ("keyMode")>();
    settings.key = integerValue<row ("key")>();
    settings.inversion = integerValue<row ("inversion")>();
    settings.spread = integerValue<row ("spread")>();
    settings.octave = integerValue<row ("octave")>();
    settings.voiceLead = isOn<row ("voiceLead")>();
    settings.scale = integerValue<row ("scale")>();
    settings.extensionsFromKey = isOn<row ("extensionsFromKey")>();
    settings.customChords = isOn<row ("customChords")>();
    // Not read from a parameter row but from the atomic shared with the editor, which starts at
    // -1.
    settings.extension = selectedExtension.load();
    settings.bass = isOn<row ("bass")>();
    settings.bassOctave = integerValue<row ("bassOctave")>();
    settings.mode = integerValue<row ("mode")>();
    settings.rate = integerValue<row ("rate")>();
    settings.hold = isOn<row ("hold")>();
    settings.sync = isOn<row ("sync")>();
    settings.tempo = value<row ("tempo")>();
    settings.strum = value<row ("strum")>();
    settings.gate = value<row ("gate")>();
    settings.patternOn = isOn<row ("pattern")>();
    settings.progressionOn = isOn<row ("progression")>();
    settings.gridLock = isOn<row ("gridLock")>();
    return settings;
}
