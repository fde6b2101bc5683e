#pragma once

// The slow oscillators' phases (the vibrato's and the chorus's) move by a fixed increment each
// sample. Moved many samples at once in closed form, they end exactly where adding sample by
// sample takes them, without a chain of additions from sample to sample.

#include <cstdint>

namespace nuvel
{

/** What moving a phase found out about the stretch of phases it is in, kept for the next call:
    within it every step adds the same whole number of units. It is used only while the phase and
    the increment are those it was left with. */
struct PhaseRun
{
    double phase = -1.0, increment = 0.0, unit = 0.0;
    uint64_t unitsPerStep = 0;
    int64_t stepsLeft = 0;
};

/** Moves a phase in cycles on by `samples` steps of `increment`, each wrapped below one cycle as
    the render loop wraps it. With `trail`, the phase each step starts from is written there, one
    value a sample. */
void advancePhase (double& phase, double increment, int64_t samples, double* trail, PhaseRun& run);

} // namespace nuvel
