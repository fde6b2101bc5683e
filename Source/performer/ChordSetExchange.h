#pragma once

// The chord sets' way from the message thread to the audio thread: whole snapshots.

#include "performer/ChordSet.h"
#include "performer/SnapshotExchange.h"

namespace nuvel
{
using ChordSetExchange = SnapshotExchange<ChordSet>;
} // namespace nuvel
