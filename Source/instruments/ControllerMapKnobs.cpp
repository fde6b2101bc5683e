#include "ControllerMap.h"

#include <cmath>

namespace instruments
{
namespace
{
constexpr float stepSize = 1.0f / 127.0f;

// The parameter counts as moved from outside when it differs from what the map last saw by more than this.
constexpr float parameterTolerance = 1.0e-6f;

// A knob one controller step from the value is near enough to take over. In floats, v / 127 and
// (v + 1) / 127 can lie a rounding error more than 1 / 127 apart, so the same tolerance applies.
constexpr float pickupDistance = stepSize + parameterTolerance;

int relativeStep (int mode, int value) noexcept
{
    switch (mode)
    {
        case 1: return value - 64;
        case 2: return value < 64 ? value : value - 128;
        case 3: return value < 64 ? value : -(value - 64);
        default: return 0;
    }
}
} // namespace

bool ControllerMap::macroValue (int knobIndex, int value, float current, float& result)
{
    if (knobIndex < 0 || knobIndex >= numKnobs || ! std::isfinite (current))
        return false;

    auto& state = knobStates[(size_t) knobIndex];
    const auto word = audioWords[(size_t) (firstKnobSlot + knobIndex)];
    const auto decoded = unpack (word);
    const auto x = juce::jlimit (0.0f, 1.0f, current);
    const auto v = juce::jlimit (0, 127, value);

    if (! state.initialised || state.word != (int) word || std::abs (x - state.lastParameter) > parameterTolerance)
    {
        state = {};
        state.word = (int) word;
        state.initialised = true;
        state.output = x;
        state.lastParameter = x;
        state.engaged = ! decoded.pickup || decoded.mode != 0;
    }

    if (decoded.mode != 0)
    {
        state.output = juce::jlimit (0.0f, 1.0f, state.output + (float) relativeStep (decoded.mode, v) * stepSize);
        result = state.output;
        return true;
    }

    const auto target = (float) v / 127.0f;

    if (! state.engaged)
    {
        const auto crossed = state.hasLastInput && (target - x) * (state.lastInput - x) <= 0.0f;
        const auto isNear = std::abs (target - x) <= pickupDistance;
        state.engaged = crossed || isNear;
        state.lastInput = target;
        state.hasLastInput = true;

        if (! state.engaged)
            return false;
    }

    state.output = target;
    result = target;
    return true;
}

void ControllerMap::setKnobParameter (int knobIndex, float normalisedValue)
{
    if (knobIndex >= 0 && knobIndex < numKnobs && std::isfinite (normalisedValue))
        knobStates[(size_t) knobIndex].lastParameter = normalisedValue;
}
} // namespace instruments
