#include "engine/SynthPaths.h"
#include "engine/SynthEffectLanes.h"
#include "engine/SynthVoiceLanes.h"

namespace nuvel::paths
{

void renderChordVoicesBaseline (Synth& synth, Synth::Chunk& chunk, const Synth::VoiceGroup& group, const Synth::EnvelopeFactors& factors)
{
    renderChordVoiceLanes<4> (synth, chunk, group, factors);
}

void processEffectsBaseline (Synth& synth, Synth::Chunk& chunk, Synth::EffectWrites& written)
{
    processEffectLanes<4> (synth, chunk, written);
}

} // namespace nuvel::paths
