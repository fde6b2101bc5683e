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
    const auto* raw = index >= 0 ? rawValues[(size_t) index] : nullptr;
    return raw != nullptr ? raw->load (std::memory_order_acquire) : 0.0f;
}

void ChordEngine::setMidiParameter (const char* id, float realValue, bool gesture)
{
    const auto index = parameterIndex (id);
    auto* parameter = index >= 0 ? parameterObjects[(size_t) index] : nullptr;

    if (parameter == nullptr)
        return;

    const auto normalised = parameter->convertTo0to1 (realValue);

    if (parameter->getValue() == normalised)
        return;

    if (gesture)
        parameter->beginChangeGesture();

    parameter->setValueNotifyingHost (normalised);

    if (gesture)
        parameter->endChangeGesture();
}
