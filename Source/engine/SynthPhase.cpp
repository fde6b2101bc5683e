#include "engine/SynthPhase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace nuvel
{

// Within a binade of the phase, a step that stays inside it rounds by the same amount every time:
// the whole multiple of the binade's unit nearest to the increment (unless the increment lies
// halfway between two, where the rounding would depend on the phase). So runs of such steps are
// one addition in whole units, and only the steps that reach the next binade or wrap are taken
// one by one.
void advancePhase (double& phase, double increment, int64_t samples, double* trail, PhaseRun& run)
{
    const auto step = [&phase, increment, &trail] {
        if (trail != nullptr)
            *trail++ = phase;
        phase += increment;
        if (phase >= 1.0)
            phase -= std::floor (phase);
    };

    if (! (increment > 0.0 && increment < 0.5 && phase >= 0.0 && phase < 1.0))
    {
        for (int64_t n = 0; n < samples; ++n)
            step();
        run = {};
        return;
    }

    constexpr int mantissaBits = std::numeric_limits<double>::digits - 1;
    while (samples > 0)
    {
        uint64_t bits;
        std::memcpy (&bits, &phase, sizeof bits);
        const auto exponent = static_cast<int64_t> (bits >> mantissaBits);

        if (! (run.phase == phase && run.increment == increment && run.stepsLeft > 0))
        {
            run = {};
            // A normal phase's binade, from its bits: its unit (the value of its lowest mantissa
            // bit) and its top (where the next binade starts), as powers of two built from the
            // exponent.
            if (exponent > mantissaBits)
            {
                const auto powerOfTwo = [] (int64_t biasedExponent) {
                    const auto powerBits = static_cast<uint64_t> (biasedExponent) << mantissaBits;
                    double power;
                    std::memcpy (&power, &powerBits, sizeof power);
                    return power;
                };
                const double unit = powerOfTwo (exponent - mantissaBits), top = powerOfTwo (exponent + 1);
                const double units = increment / unit; // exact: a division by a power of two
                const double below = std::floor (units);
                if (units - below != 0.5)
                {
                    const double rounded = units - below < 0.5 ? below : below + 1.0;
                    // Steps j = 0 .. room - 1 all add to a sum below the top of the binade, two
                    // kept in hand for the rounding of this count.
                    const double room = std::floor ((top - phase - increment) / (rounded * unit)) - 2.0;
                    if (room > 0.0)
                        run = { phase, increment, unit, static_cast<uint64_t> (rounded), static_cast<int64_t> (std::min (room, 1.0e15)) };
                }
            }
        }

        if (run.stepsLeft > 0)
        {
            const int64_t steps = std::min (samples, run.stepsLeft);
            const uint64_t start = (bits & ((uint64_t { 1 } << mantissaBits) - 1)) | (uint64_t { 1 } << mantissaBits);
            if (trail != nullptr)
            {
                // Whole numbers of units below 2^53: every sum and product is exact.
                const auto first = static_cast<double> (start);
                const auto perStep = static_cast<double> (run.unitsPerStep);
                for (int64_t k = 0; k < steps; ++k)
                    trail[k] = (first + static_cast<double> (k) * perStep) * run.unit;
                trail += steps;
            }
            phase = static_cast<double> (start + static_cast<uint64_t> (steps) * run.unitsPerStep) * run.unit;
            samples -= steps;
            run.stepsLeft -= steps;
            run.phase = phase;
        }

        if (samples > 0)
        {
            step();
            --samples;
        }
    }
}

} // namespace nuvel
