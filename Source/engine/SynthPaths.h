#pragma once

/*  Render's hottest loops, compiled twice: for the baseline x86-64 instruction set (four lanes)
    and for AVX2 (eight lanes). Render picks one per call, so one binary runs on any x86-64 and
    takes the wide loops where the processor has AVX2, whatever machine built it. Both give the
    same bits. Elsewhere than on x86 only the baseline loops exist.
*/

#include "engine/Synth.h"

namespace nuvel::paths
{

// One instruction set's render loops.
struct Path
{
    int lanes; // chord voices rendered side by side
    void (*renderChordVoices) (Synth& synth, Synth::Chunk& chunk, const Synth::VoiceGroup& group, const Synth::EnvelopeFactors& factors);
    // `written` is the synth's own record of the chunk's writes, which holdsOnlyZeros reads.
    void (*processEffects) (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written);
};

const Path& baseline();

// The AVX2 loops, or none where the processor has no AVX2.
const Path* avx2();

} // namespace nuvel::paths
