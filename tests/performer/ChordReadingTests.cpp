#include "performer/ChordReading.h"

#include "ProgressionTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

// Notes from anywhere (a damaged file's included) are read into chords without a fault: what no
// song holds is left out, and the rest reads as it would alone.

TEST (ChordReading, NotesNoSongHoldsAreLeftOut)
{
    const auto infinity = std::numeric_limits<double>::infinity();
    const auto notANumber = std::numeric_limits<double>::quiet_NaN();

    std::vector<nuvel::SoundedNote> notes { { 0, 4, 48, 0 }, { 0, 4, 52, 0 }, { 0, 4, 55, 0 } };
    const std::vector<nuvel::SoundedNote> strays {
        { 1.0e12, 1.0e12 + 4, 60, 0 },        // billions of beats on
        { -8, -4, 60, 0 },                    // before the start
        { 2, 1, 62, 0 },                      // ending before it starts
        { 1, 1, 62, 0 },                      // of no length
        { notANumber, 3, 62, 0 },
        { 1, notANumber, 62, 0 },
        { 0, 4, 128, 0 },                     // off the keyboard
        { 0, 4, -1, 0 },
    };
    notes.insert (notes.end(), strays.begin(), strays.end());

    auto reading = nuvel::readChords (notes, { { 0, 0, 0 }, { 2, -3, 4 }, { notANumber, 3, 4 } });
    EXPECT_EQ (reading.refusal, "");
    EXPECT_EQ (progressionTests::chordsOf (reading.progression), (std::vector<progressionTests::ReadChord> { { "C", { 48, 52, 55 }, 4 } }));

    // A chord that never ends goes on as the same chord again, as far as a progression goes.
    notes[0].end = notes[1].end = notes[2].end = infinity;
    reading = nuvel::readChords (notes, {});
    const auto chords = progressionTests::chordsOf (reading.progression);
    EXPECT_EQ (chords, std::vector<progressionTests::ReadChord> (32, { "C", { 48, 52, 55 }, 16 }));
    EXPECT_TRUE (reading.cut);

    EXPECT_EQ (nuvel::readChords (strays, {}).refusal, "The file holds no notes.");
}
