#pragma once

// The progressions Nuvel comes with, named by their style and their degrees, all over middle C as
// the tonic so that any key plays them in its own. Each chord is voiced by the chord builder with
// voice leading from the chord before, over a bass that moves to the nearest note it can.

#include "chords/ProgressionFile.h"

#include <vector>

/** The factory progressions, in the order the menu offers them. */
const std::vector<NamedProgression>& factoryProgressions();
