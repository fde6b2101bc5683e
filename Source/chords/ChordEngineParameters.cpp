/*
 * Finds parameters by identifier or table row and reads or sets them. An unknown identifier or a
 * parameter the plug-in lacks reads as 0, and setting it does nothing.
 */
#include "chords/ChordEngine.h"

#include <cstring>

int ChordEngine::parameterIndex (const char* id) const noexcept
{
    for (size_t i = 0; i < parameterTable::ids.size(); ++i)
        if (std::strcmp (parameterTable::ids[i], id) == 0)
            return (int) i;

    return -1;
}

float ChordEngine::value (const char* id) const noexcept
{
    const auto index = parameterIndex (id);
    return index >= 0 ? valueAt ((size_t) index) : 0.0f;
}

// There is no range check: row must be below parameterSlots.
float ChordEngine::valueAt (size_t row) const noexcept
{
    const auto* raw = rawValues[row];
    return raw != nullptr ? raw->load (std::memory_order_acquire) : 0.0f;
}

void ChordEngine::setMidiParameter (const char* id, float realValue, bool gesture)
{
    const auto index = parameterIndex (id);
    auto* parameter = index >= 0 ? parameterObjects[(size_t) index] : nullptr;

    if (parameter == nullptr)
        return;

    const auto normalised = parameter->convertTo0to1 (realValue);

    // Compared in normalised form, so a value the parameter already holds causes no message to the
    // host and no empty gesture.
    if (parameter->getValue() == normalised)
        return;

    if (gesture)
        parameter->beginChangeGesture();

    parameter->setValueNotifyingHost (normalised);

    if (gesture)
        parameter->endChangeGesture();
}
