/*
 * Compiles the four-lane loops without a target switch, for render to fall back on when it takes
 * no wider path.
 */
#include "engine/SynthPaths.h"
#include "engine/SynthEffectLanes.h"
#include "engine/SynthVoiceLanes.h"

namespace nuvel::paths
{

namespace
{
// An entry of zero lanes ends loopFor's search, so groups of one to four voices all take the
// first.
const Path baselineLoops { { { { 4, &renderVoiceLanes<4, false>, &renderVoiceLanes<4, true> },
                               { 0, nullptr, nullptr },
                               { 0, nullptr, nullptr } } },
                           &mixVoiceLanes<4>,
                           &processEffectLanes<4> };
} // namespace

const Path& baseline() { return baselineLoops; }

} // namespace nuvel::paths
