#pragma once

/*  Render's hottest loops, compiled three times: for the baseline x86-64 instruction set (four
    lanes), for AVX2 (eight) and for AVX-512 (sixteen). Render picks one per call, so one binary
    runs on any x86-64 and takes the widest loops the processor has, whatever machine built it. All
    give the same bits. Elsewhere than on x86 only the baseline loops exist.
*/

#include "engine/Synth.h"

#include <array>

namespace nuvel::paths
{

// One instruction set's render loops.
struct Path
{
    using RenderVoices = void (*) (Synth& synth, Synth::Chunk& chunk, const Synth::VoiceGroup& group, const Synth::EnvelopeFactors& factors);

    // Voices rendered side by side, one per lane: chord voices or bass voices.
    struct VoiceLoop
    {
        int lanes;
        RenderVoices chord, bass;
    };

    // From the widest to the narrowest; a loop of no lanes ends the list.
    std::array<VoiceLoop, 3> voiceLoops;

    // Adds the chunk's voices into its mix, in pool order.
    void (*mixVoices) (Synth::Chunk& chunk);

    // `written` is the synth's own record of the chunk's writes, which holdsOnlyZeros reads. With
    // highPass the output's DC blocker runs on what the effects give out.
    void (*processEffects) (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written, bool highPass);

    int widestLanes() const { return voiceLoops[0].lanes; }

    // The narrowest loop that holds a group of `count` voices: lanes that no voice fills cost as
    // much as those that sound.
    const VoiceLoop& loopFor (int count) const
    {
        size_t chosen = 0;
        for (size_t i = 1; i < voiceLoops.size() && voiceLoops[i].lanes >= count; ++i)
            chosen = i;
        return voiceLoops[chosen];
    }
};

const Path& baseline();

// The AVX2 loops, or none where the processor has no AVX2.
const Path* avx2();

// The AVX-512 loops, or none where the processor lacks AVX-512 (F, DQ, BW and VL).
const Path* avx512();

#if defined(__x86_64__) || defined(__i386__)
// The loops themselves, for avx2() and avx512() to offer where the processor runs them.
extern const Path avx2Loops;
extern const Path avx512Loops;
#endif

} // namespace nuvel::paths
