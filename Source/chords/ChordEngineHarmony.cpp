/*
 * Keeps at most one chord extension selected, condenses the harmony settings into one number and
 * names the sounding chord. The extension switches are separate parameters, while
 * selectedExtension holds the choice that the fingerprint, the chord's name and triggerChord()
 * use. Code that changes the switches must therefore go through setExtensionSelection() or be
 * followed by normalizeExtensions().
 */
#include "chords/ChordEngine.h"

using parameterTable::row;

namespace
{
constexpr std::array<const char*, 12> names { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
constexpr std::array<const char*, 6> suffix { "", "m", "sus2", "sus4", "dim", "aug" };
constexpr std::array<const char*, 4> extensionSuffixes { " 6", " 7", " maj7", " add9" };

// The settings that shape the sounding chord, in the order of the fingerprint's digits.
constexpr auto harmonyRows = parameterTable::rowsOf (std::array<const char*, 10> { "chord", "keyMode", "key", "inversion", "spread",
                                                                                 "octave", "voiceLead", "bass", "bassOctave", "mode" });

// Returns 0 for an empty mask as well as for bit 0 alone, so callers must rule out an empty mask
// first.
int highestExtension (int mask)
{
    for (int index = 3; index > 0; --index)
        if ((mask & (1 << index)) != 0)
            return index;

    return 0;
}
} // namespace

void ChordEngine::normalizeExtensions (bool preferNew)
{
    auto mask = 0;
    for (size_t i = 0; i < parameterTable::extensionIds.size(); ++i)
        if (isOnAt (parameterTable::extensionRows[i]))
            mask |= 1 << i;

    // Clearing the lowest set bit leaves zero when at most one switch is on; 0110 & 0101 gives
    // 0100, so two are on.
    if ((mask & (mask - 1)) == 0)
    {
        selectedExtension.store (mask == 0 ? -1 : highestExtension (mask));
    }
    else
    {
        const auto selected = selectedExtension.load();
        const auto selectedBit = selected >= 0 ? 1 << selected : 0;
        auto keep = mask;

        if (preferNew && mask != extensionMask.load())
        {
            // With extension 1 selected and 3 switched on, the mask is 1010; without the selected
            // bit 1000 remains, and the newcomer wins.
            const auto fresh = mask & ~selectedBit;
            if (fresh != 0)
                keep = fresh;
        }
        else if (preferNew && selected >= 0 && (mask & selectedBit) != 0)
        {
            keep = selectedBit;
        }

        setExtensionSelection (highestExtension (keep), false);
    }

    // The mask as read replaces the one setExtensionSelection() stored, so the same combination
    // seen again keeps the selection instead of counting as new.
    extensionMask.store (mask);
}

void ChordEngine::setExtensionSelection (int index, bool gesture)
{
    const auto valid = index >= 0 && index < (int) parameterTable::extensionIds.size();

    // The others go off first, so the chosen one is not switched on beside them.
    for (int i = 0; i < (int) parameterTable::extensionIds.size(); ++i)
        if (i != index)
            setMidiParameter (parameterTable::extensionIds[(size_t) i], 0.0f, gesture);

    if (valid)
        setMidiParameter (parameterTable::extensionIds[(size_t) index], 1.0f, gesture);

    selectedExtension.store (valid ? index : -1);
    extensionMask.store (valid ? 1 << index : 0);
}

void ChordEngine::selectExtension (int index)
{
    if (index < 0 || index >= (int) parameterTable::extensionIds.size())
        return;

    setExtensionSelection (isOnAt (parameterTable::extensionRows[(size_t) index]) ? -1 : index, true);
}

int64_t ChordEngine::harmonyFingerprint() const noexcept
{
    // Each setting is a base-17 digit after adding 4, which keeps values from -4 to 12 distinct: a
    // bassOctave of -2 becomes 2. The eleven digits together fit easily in 64 bits.
    int64_t fingerprint = 0;

    for (const auto harmonyRow : harmonyRows)
    {
        // A missing parameter counts as 0, which gives the digit 4 like any neutral setting.
        fingerprint = fingerprint * 17 + (int64_t) (valueAt (harmonyRow) + 4.0f);
    }

    return fingerprint * 17 + (selectedExtension.load() + 1);
}

juce::String ChordEngine::getChordDescription() const
{
    const auto root = soundingRoot.load();
    if (root < 0)
        return "Play a note";

    nuvel::ChordSettings settings;
    settings.type = integerValue<row ("chord")>();
    settings.keyMode = integerValue<row ("keyMode")>();
    settings.key = integerValue<row ("key")>();

    // No previous chord is passed, as only the type is wanted. Root 61 with type 1 and extension 1
    // reads "C#m 7".
    const auto type = juce::jlimit (0, 5, nuvel::makeChord (root, settings, nullptr).type);
    juce::String text = juce::String (names[(size_t) (root % 12)]) + suffix[(size_t) type];

    const auto extension = selectedExtension.load();
    if (extension >= 0 && extension < (int) extensionSuffixes.size())
        text += extensionSuffixes[(size_t) extension];

    return text;
}
