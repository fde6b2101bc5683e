#pragma once

/*  Render's hottest loops, compiled twice: for the baseline x86-64 instruction set (four lanes)
    and for AVX2 (eight lanes). Render picks one at run time, so one binary runs on any x86-64
    and takes the wide path where the processor has it, whatever machine built it. Both give the
    same bits.
*/

#include "engine/Synth.h"

namespace nuvel::paths
{

void renderChordVoicesBaseline (Synth& synth, Synth::Chunk& chunk, const Synth::VoiceGroup& group, const Synth::EnvelopeFactors& factors);
void renderChordVoicesAvx2 (Synth& synth, Synth::Chunk& chunk, const Synth::VoiceGroup& group, const Synth::EnvelopeFactors& factors);

void processEffectsBaseline (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written);
void processEffectsAvx2 (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written);

} // namespace nuvel::paths
