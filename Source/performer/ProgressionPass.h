#pragma once

// One pass of a progression as the instrument plays it, made into a clip: its key struck at
// velocity 100 on channel 1 and let go where the pass ends, played by a chord performer of its own
// with the settings given (the mode or the pattern, the bass, the octave, the lock), its notes kept
// by a take capture as the plug-ins keep theirs. So the clip holds what plays: the rhythm, the
// bass and each chord's name where it begins. Under a host whose transport runs and says where it
// is, the key falls on the song's start, quarter note 0, and the steps and changes on the song's
// grid from there; otherwise they run from the key at the tempo. What still sounds where the pass
// ends (held by hold) ends there.
//
// For the message thread and the tools: it allocates.

#include "performer/PerformanceSettings.h"
#include "performer/Takes.h"

#include <cstdint>

namespace nuvel
{
struct ProgressionPass
{
    Clip clip;           // tick 0 at the key
    int64_t samples = 0; // from the key to the pass's end, where its first chord would come again
};

/** One pass of settings' progression (the switch taken as on) played in key under host, whose
    position is taken as the song's start; nothing for no progression or one of no chords. */
ProgressionPass playProgressionPass (PerformanceSettings settings, int key, const HostTransport& host, double sampleRate);
} // namespace nuvel
