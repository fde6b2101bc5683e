#include "engine/SynthPaths.h"

#if defined(__x86_64__) || defined(__i386__)

// Everything this file includes is read before the target switch, so that only the render loops
// below are compiled for AVX-512. They have internal linkage and are reached only through the table,
// so nothing compiled for AVX-512 can stand in for a baseline copy of the same function elsewhere.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <type_traits>

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512dq,avx512bw,avx512vl")
#include "engine/SynthEffectLanes.h"
#include "engine/SynthVoiceLanes.h"

namespace nuvel::paths
{
const Path avx512Loops { { { { 16, &renderVoiceLanes<16, false>, &renderVoiceLanes<16, true> },
                             { 8, &renderVoiceLanes<8, false>, &renderVoiceLanes<8, true, 2> },
                             { 4, &renderVoiceLanes<4, false>, &renderVoiceLanes<4, true, 4> } } },
                         &mixVoiceLanes<16>,
                         &processEffectLanes<16> };
} // namespace nuvel::paths
#pragma GCC pop_options

#endif
