#pragma once

// The slow oscillators' phases (the vibrato's and the chorus's) move by a fixed increment each
// sample. Moved many samples at once in closed form, they end exactly where adding sample by
// sample takes them, without a chain of additions from sample to sample.

#include <cstdint>

namespace nuvel
{

/** Moves a phase in cycles on by `samples` steps of `increment`, each wrapped below one cycle as
    the render loop wraps it. With `trail`, the phase each step starts from is written there, one
    value a sample. */
void advancePhase (double& phase, double increment, int64_t samples, double* trail = nullptr);

} // namespace nuvel
