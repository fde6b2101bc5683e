#include "engine/SynthPaths.h"

#if defined(__x86_64__) || defined(__i386__)

// Everything this file includes is read before the target switch, so that only the render loops
// below are compiled for AVX2. They have internal linkage and are reached only through the table,
// so nothing compiled for AVX2 can stand in for a baseline copy of the same function elsewhere.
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

namespace nuvel::paths
{
const Path avx2Loops { { { { 8, &renderVoiceLanes<8, false>, &renderVoiceLanes<8, true> },
                           { 4, &renderVoiceLanes<4, false>, &renderVoiceLanes<4, true, 2> },
                           { 0, nullptr, nullptr } } },
                       &mixVoiceLanes<8>,
                       &processEffectLanes<8> };
} // namespace nuvel::paths
#pragma GCC pop_options

#endif
