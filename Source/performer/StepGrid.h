#pragma once

// StepGrid: where the steps of a rate fall in the host's song, in quarter notes counted from its
// start (quarter note 0). Straight, a point every step; with swing, the steps go in pairs from
// quarter note 0, and the first of each pair lasts the swing's share of the pair. Point 0 lies on
// quarter note 0, point 1 after it, point -1 before it.
//
// Positions within a billionth of a quarter note count as equal, so that a point worked out as
// 0.4999999999 still counts as lying on 0.5.

#include <cmath>
#include <cstdint>

namespace nuvel
{
struct StepGrid
{
    double beats = 0.5;  // a step's length in quarter notes, before swing
    double swing = 0.5;  // the share of each pair of steps its first lasts, 0.5..0.75

    static constexpr double tolerance = 1.0e-9;

    double pairLength() const noexcept { return 2.0 * beats; }

    /** Where point index lies. */
    double position (int64_t index) const noexcept
    {
        const auto pair = index >= 0 ? index / 2 : -((1 - index) / 2);
        return (double) pair * pairLength() + (index - 2 * pair == 1 ? swing * pairLength() : 0.0);
    }

    /** The last point at or before a position. */
    int64_t indexAtOrBefore (double quarterNotes) const noexcept
    {
        const auto at = quarterNotes + tolerance;
        const auto pair = std::floor (at / pairLength());
        const auto intoPair = at - pair * pairLength();
        return 2 * (int64_t) pair + (intoPair >= swing * pairLength() ? 1 : 0);
    }

    /** The first point at or after a position. */
    int64_t indexAtOrAfter (double quarterNotes) const noexcept
    {
        const auto index = indexAtOrBefore (quarterNotes);
        return position (index) < quarterNotes - tolerance ? index + 1 : index;
    }
};
} // namespace nuvel
