// Everything this file includes is read before the target switch, so that only the render loops
// below are compiled for AVX2; they have internal linkage, and only the entry points, compiled for
// the baseline, are seen from outside. Nothing compiled for AVX2 can then stand in for a baseline
// copy of the same function elsewhere.
#include "engine/SynthPaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <type_traits>

#pragma GCC push_options
#pragma GCC target("avx2")
#include "engine/SynthEffectLanes.h"
#include "engine/SynthVoiceLanes.h"

namespace nuvel
{
namespace
{
void renderChordVoicesWide (Synth& synth, Synth::Chunk& chunk, const Synth::VoiceGroup& group, const Synth::EnvelopeFactors& factors)
{
    renderChordVoiceLanes<8> (synth, chunk, group, factors);
}

void processEffectsWide (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written)
{
    processEffectLanes<8> (synth, chunk, written);
}
} // namespace
} // namespace nuvel
#pragma GCC pop_options

namespace nuvel::paths
{

void renderChordVoicesAvx2 (Synth& synth, Synth::Chunk& chunk, const Synth::VoiceGroup& group, const Synth::EnvelopeFactors& factors)
{
    renderChordVoicesWide (synth, chunk, group, factors);
}

void processEffectsAvx2 (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written)
{
    processEffectsWide (synth, chunk, written);
}

} // namespace nuvel::paths
