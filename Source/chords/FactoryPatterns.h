#pragma once

// The patterns Nuvel comes with, each named by its musical use; a player starts from one,
// changes it and saves it as a pattern of their own.

#include "chords/PatternRecord.h"

#include <vector>

/** The factory patterns, in the order the menu offers them. */
const std::vector<NamedPattern>& factoryPatterns();
