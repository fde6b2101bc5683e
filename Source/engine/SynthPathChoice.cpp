// Which of the compiled render loops the processor running them can take.

#include "engine/SynthPaths.h"

namespace nuvel::paths
{

#if defined(__x86_64__) || defined(__i386__)

namespace
{
// Asked once, when the program or plug-in loads, so that render only reads the answer. Should a
// render run before then, it takes the baseline loops.
struct Detected
{
    const Path* avx2;
    const Path* avx512;
};

const Detected detected = [] {
    __builtin_cpu_init();
    const bool avx512 = __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq")
                        && __builtin_cpu_supports ("avx512bw") && __builtin_cpu_supports ("avx512vl");
    return Detected { __builtin_cpu_supports ("avx2") ? &avx2Loops : nullptr, avx512 ? &avx512Loops : nullptr };
}();
} // namespace

const Path* avx2() { return detected.avx2; }
const Path* avx512() { return detected.avx512; }

#else

const Path* avx2() { return nullptr; }
const Path* avx512() { return nullptr; }

#endif

} // namespace nuvel::paths
