#pragma once

// The key modes and scales of ChordSettings by name, as the tests of chords choose them.

namespace chordTests
{
/** ChordSettings::keyMode. */
enum KeyMode { chromatic, majorKey, minorKey };

/** ChordSettings::scale: the key mode's own scale, then the others. */
enum Scale { ownScale, dorian, phrygian, lydian, mixolydian, locrian, harmonicMinor, melodicMinor };
} // namespace chordTests
