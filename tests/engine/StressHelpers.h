#pragma once

// Drives every input of an audio block to its limits and checks that the output stays finite
// and bounded. Shared by the synth, effect and processor tests.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace stress
{

// Non-finite, huge, negative, zero, tiny and ordinary values.
inline const std::vector<float>& extremeValues()
{
    static const std::vector<float> values { std::numeric_limits<float>::quiet_NaN(),
                                             std::numeric_limits<float>::infinity(),
                                             -std::numeric_limits<float>::infinity(),
                                             -1.0e30f,
                                             -1.0f,
                                             0.0f,
                                             std::numeric_limits<float>::denorm_min(),
                                             0.5f,
                                             1.0f,
                                             1.0e30f };
    return values;
}

constexpr int allInputs = -1;

// Drives each of `numInputs` inputs in turn, and then all of them together (`allInputs`), to
// every extreme value. `drive (input, value)` sets that input (the others keep ordinary values)
// and returns the output it produced; every sample must be finite and within +-bound.
template <typename Drive>
::testing::AssertionResult staysFiniteAndBounded (int numInputs, float bound, Drive&& drive)
{
    for (int input = allInputs; input < numInputs; ++input)
    {
        for (const float value : extremeValues())
        {
            const std::vector<float> output = drive (input, value);

            for (size_t i = 0; i < output.size(); ++i)
                if (! std::isfinite (output[i]) || std::abs (output[i]) > bound)
                    return ::testing::AssertionFailure() << "input " << input << " at " << value << ": output sample " << i << " is " << output[i];
        }
    }

    return ::testing::AssertionSuccess();
}

} // namespace stress
