#pragma once

// The chord sets Nuvel comes with, each named by its use; a player starts from one, changes it
// and saves it as a set of their own.

#include "chords/ChordSetFile.h"

#include <vector>

/** The factory sets, in the order the menu offers them. */
const std::vector<NamedChordSet>& factoryChordSets();
