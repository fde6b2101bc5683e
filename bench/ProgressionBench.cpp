#include "BusyPerformance.h"
#include "performer/ProgressionPass.h"

#include <benchmark/benchmark.h>

// What a drag of a progression out of the editor costs: one pass of the longest progression (32
// eight-note chords of 16 beats, 512 beats, over four minutes at 120 beats per minute) as a clip,
// played by the busiest pattern, free and on the host's grid. eventsPerPass counts the clip's
// events.

namespace
{
using namespace busyPerformance;

void passOfTheLongestProgression (benchmark::State& state)
{
    const auto pattern = busiestPattern();
    const auto progression = longestProgression (nuvel::ProgressionChord::maxBeats);
    nuvel::PerformanceSettings settings;
    settings.bass = false;
    settings.rate = 3;
    settings.sync = false;
    settings.strum = 3.0f;
    settings.patternOn = true;
    settings.pattern = &pattern;
    settings.progression = &progression;

    nuvel::HostTransport host;
    host.playing = true;
    host.hasTempo = true;
    host.hasPosition = state.range (0) != 0;

    size_t events = 0;
    for (auto _ : state)
        events = nuvel::playProgressionPass (settings, 48, host, sampleRate).clip.events.size();

    state.counters["eventsPerPass"] = (double) events;
}
} // namespace

BENCHMARK (passOfTheLongestProgression)->ArgName ("grid")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
