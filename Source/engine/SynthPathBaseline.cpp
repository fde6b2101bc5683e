#include "engine/SynthPaths.h"
#include "engine/SynthEffectLanes.h"
#include "engine/SynthVoiceLanes.h"

namespace nuvel::paths
{

namespace
{
const Path baselineLoops { { { { 4, &renderChordVoiceLanes<4> }, { 0, nullptr }, { 0, nullptr } } }, &processEffectLanes<4> };
} // namespace

const Path& baseline() { return baselineLoops; }

} // namespace nuvel::paths
