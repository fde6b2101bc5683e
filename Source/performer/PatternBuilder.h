#pragma once

// Patterns written as a player thinks of them: hit().tones ({ 1, 3 }).ratchet (2), rest(),
// tie(), then patternOf (rate, steps). The factory patterns and the tests both write theirs so.

#include "performer/Pattern.h"

#include <algorithm>
#include <initializer_list>

namespace patternBuilder
{
/** A hit, built field by field, the fields not named at a hit's defaults. */
struct Hit
{
    nuvel::PatternStep step;

    Hit& tones (std::initializer_list<int> indices)
    {
        for (const auto index : indices)
            step.notes[(size_t) step.count++] = (uint8_t) index;
        return *this;
    }
    Hit& octave (int octaves) { step.octave = octaves; return *this; }
    Hit& velocity (int percent) { step.velocity = percent; return *this; }
    Hit& gate (float share) { step.gate = share; return *this; }
    Hit& strum (nuvel::PatternStep::Strum direction) { step.strum = direction; return *this; }
    Hit& ratchet (int repeats) { step.ratchet = repeats; return *this; }
    operator nuvel::PatternStep() const { return step; }
};

inline Hit hit() { return {}; }

inline nuvel::PatternStep rest()
{
    nuvel::PatternStep step;
    step.kind = nuvel::PatternStep::Kind::rest;
    return step;
}

/** The notes before go on sounding through this step, until its gate. */
inline nuvel::PatternStep tie (float gate = 0.5f)
{
    nuvel::PatternStep step;
    step.kind = nuvel::PatternStep::Kind::tie;
    step.gate = gate;
    return step;
}

inline nuvel::Pattern patternOf (nuvel::Pattern::Rate rate, std::initializer_list<nuvel::PatternStep> steps, int swing = 50,
                                 nuvel::Pattern::Start start = nuvel::Pattern::Start::chord)
{
    nuvel::Pattern pattern;
    pattern.rate = rate;
    pattern.swing = swing;
    pattern.start = start;
    pattern.length = (int) steps.size();
    std::copy (steps.begin(), steps.end(), pattern.steps.begin());
    return pattern;
}
} // namespace patternBuilder
