#include "engine/SynthPaths.h"
#include "engine/SynthVoiceLanes.h"

namespace nuvel::paths
{

void renderChordVoicesBaseline (Synth& synth, Synth::Chunk& chunk, const Synth::VoiceGroup& group, const Synth::EnvelopeFactors& factors)
{
    renderChordVoiceLanes<4> (synth, chunk, group, factors);
}

} // namespace nuvel::paths
