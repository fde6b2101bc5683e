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
namespace
{
const Path avx2Loops { 8, &renderChordVoiceLanes<8>, &processEffectLanes<8> };
} // namespace
} // namespace nuvel::paths
#pragma GCC pop_options

namespace nuvel::paths
{

namespace
{
// Asked once, when the program or plug-in loads, so that render only reads the answer. Should a
// render run before then, it takes the baseline loops.
const Path* const detected = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") ? &avx2Loops : nullptr;
}();
} // namespace

const Path* avx2() { return detected; }

} // namespace nuvel::paths

#else

namespace nuvel::paths
{

const Path* avx2() { return nullptr; }

} // namespace nuvel::paths

#endif
