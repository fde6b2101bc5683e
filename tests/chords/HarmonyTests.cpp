/*
 * Checks how the processor keeps at most one chord extension on, how it names the sounding chord
 * and how it reduces the harmony settings to one number. The extension choice exists twice, as
 * four toggle parameters and as an index that is -1 for none, and the tests compare both.
 * Selecting an extension updates them at once, whereas a toggle set directly is reconciled at the
 * next block or by an explicit normalisation.
 */
#include "OfflineDriver.h"
#include "TestParameters.h"

#include <gtest/gtest.h>

namespace
{
struct Harmony : ::testing::Test
{
    NuvelProcessor processor;
    OfflineDriver driver { processor, 48000.0, 64 };

    // The fixed order of the identifiers is also the order of the extension indices, 0 for the
    // sixth to 3 for the ninth, and expected lists must follow it.
    std::vector<const char*> extensionsOn() const
    {
        std::vector<const char*> on;
        for (const auto* id : { "sixth", "seventh", "major7", "ninth" })
            if (processor.value (id) > 0.5f)
                on.push_back (id);
        return on;
    }

    // The key is never released, so keys pile up over several calls; the newest one decides the
    // chord that is named.
    juce::String describe (int note)
    {
        driver.noteOn (driver.renderedSamples(), note);
        driver.render (64);
        return processor.getChordDescription();
    }
};

using Ids = std::vector<const char*>;

bool sameIds (const Ids& a, const Ids& b)
{
    // The text is compared because equal string literals need not share an address. Passing both
    // ends makes lists of different length unequal.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const char* x, const char* y) { return juce::String (x) == y; });
}
} // namespace

TEST_F (Harmony, ConstructionKeepsTheDefaultNinth)
{
    EXPECT_EQ (processor.selectedExtension.load(), 3);
    EXPECT_TRUE (sameIds (extensionsOn(), { "ninth" }));
}

TEST_F (Harmony, ASecondExtensionSwitchedOnWinsAtTheNextBlock)
{
    // Replaces the default ninth, so that switching the ninth on again below is a new change
    // competing with the seventh.
    processor.selectExtension (1);
    driver.render (64);
    ASSERT_EQ (processor.selectedExtension.load(), 1);

    setParameter (processor, "ninth", 1.0f);
    driver.render (64);

    EXPECT_TRUE (sameIds (extensionsOn(), { "ninth" }));
    EXPECT_EQ (processor.selectedExtension.load(), 3);

    // The mask remembers what the block saw; the next block sees the corrected single bit.
    EXPECT_EQ (processor.extensionMask.load(), 2 | 8);
    // Bit n stands for extension n: 2 is the seventh and 8 the ninth, so the block that saw both
    // stored 10.
    driver.render (64);
    EXPECT_EQ (processor.extensionMask.load(), 8);
}

TEST_F (Harmony, TheHighestWinsWhenNothingIsPreferred)
{
    // The ninth is on by default, so selecting it toggles it off and leaves no preferred
    // extension.
    processor.selectExtension (3);
    ASSERT_EQ (processor.selectedExtension.load(), -1);

    setParameter (processor, "sixth", 1.0f);
    setParameter (processor, "major7", 1.0f);
    // Called without a block in between. Indices 0 and 2 are both on, and the higher one stays.
    processor.normalizeExtensions (false);

    EXPECT_TRUE (sameIds (extensionsOn(), { "major7" }));
    EXPECT_EQ (processor.selectedExtension.load(), 2);
}

TEST_F (Harmony, APadTogglesItsOwnExtensionAndReplacesOthers)
{
    processor.selectExtension (0);
    EXPECT_TRUE (sameIds (extensionsOn(), { "sixth" }));
    EXPECT_EQ (processor.selectedExtension.load(), 0);

    processor.selectExtension (0);
    EXPECT_TRUE (extensionsOn().empty());
    EXPECT_EQ (processor.selectedExtension.load(), -1);

    processor.selectExtension (2);
    // Indices outside 0 to 3 are ignored: neither 4 nor -1 clears the major seventh just chosen.
    processor.selectExtension (4);
    processor.selectExtension (-1);
    EXPECT_TRUE (sameIds (extensionsOn(), { "major7" }));
}

TEST_F (Harmony, FingerprintIsTheBase17NumberOfTheSettings)
{
    // By default the bass is on and its octave is -2, so both are set to zero to get the plain
    // starting number.
    setParameter (processor, "bass", 0.0f);
    setParameter (processor, "bassOctave", 0.0f);
    processor.selectExtension (3);
    ASSERT_EQ (processor.selectedExtension.load(), -1);

    // Ten digits of 4 and a last digit of 0.
    EXPECT_EQ (processor.harmonyFingerprint(), 8567974076904);

    // 6975757441 is 17^8, the place of the key: its digit goes from 4 to 5 and no other digit
    // moves.
    setParameter (processor, "key", 1.0f);
    EXPECT_EQ (processor.harmonyFingerprint(), 8567974076904 + 6975757441);

    // The settings added since lead, as they are: 17^11 for the key's extensions, 17^12 a scale.
    setParameter (processor, "extensionsFromKey", 1.0f);
    EXPECT_EQ (processor.harmonyFingerprint(), 8567974076904 + 6975757441 + 34271896307633);
    setParameter (processor, "scale", 7.0f);
    EXPECT_EQ (processor.harmonyFingerprint(), 8567974076904 + 6975757441 + 34271896307633 + 7 * 582622237229761);
}

TEST_F (Harmony, AChangeOfScaleRebuildsTheSoundingChord)
{
    setParameter (processor, "keyMode", 1.0f);
    processor.selectExtension (1);
    driver.noteOn (0, 64);
    driver.render (64);
    EXPECT_EQ (processor.getChordDescription(), "Em7");

    // In C Phrygian (C Db Eb F G Ab Bb) the held E snaps down to E flat, whose seventh from the
    // scale is D flat; the next block plays that chord.
    setParameter (processor, "scale", 2.0f);
    setParameter (processor, "extensionsFromKey", 1.0f);
    // No key is pressed again, so the new name can only come from rebuilding the held chord.
    driver.render (64);
    EXPECT_EQ (processor.getChordDescription(), "Eb7");
}

TEST_F (Harmony, TheChordIsNamedByWhatSoundsInTheUsualSymbols)
{
    EXPECT_EQ (processor.getChordDescription(), "Play a note");

    processor.selectExtension (1);
    setParameter (processor, "chord", 3.0f);
    EXPECT_EQ (describe (67), "G7sus4");

    // A second selection of the same extension switches the seventh off, so the plain triad of the
    // key is named.
    processor.selectExtension (1);
    setParameter (processor, "keyMode", 1.0f);
    EXPECT_EQ (describe (62), "Dm");

    setParameter (processor, "keyMode", 2.0f);
    // Key 9 is A. B is the second degree of A minor, and its triad B, D, F is diminished.
    setParameter (processor, "key", 9.0f);
    EXPECT_EQ (describe (71), "Bdim");

    setParameter (processor, "keyMode", 0.0f);
    setParameter (processor, "chord", 0.0f);
    processor.selectExtension (3);
    EXPECT_EQ (describe (62), "Dadd9");
    processor.selectExtension (2);
    EXPECT_EQ (describe (65), "Fmaj7");

    // Without the bass, an inversion puts another note lowest: E major over G sharp.
    processor.selectExtension (2);
    setParameter (processor, "bass", 0.0f);
    setParameter (processor, "inversion", 1.0f);
    EXPECT_EQ (describe (64), "E/G#");

    // Every key released, no chord sounds.
    driver.controller (driver.renderedSamples(), 123, 0);
    // All notes off releases every key that the earlier calls left down.
    driver.render (64);
    EXPECT_EQ (processor.getChordDescription(), "Play a note");
}
