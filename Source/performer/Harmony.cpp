#include "performer/Harmony.h"

#include "engine/Chord.h"

#include <algorithm>
#include <array>

namespace nuvel
{
namespace
{
constexpr std::array<const char*, 12> names { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
constexpr std::array<const char*, 6> suffix { "", "m", "sus2", "sus4", "dim", "aug" };
constexpr std::array<const char*, 4> extensionSuffixes { " 6", " 7", " maj7", " add9" };

int highestExtension (int mask)
{
    for (int index = 3; index > 0; --index)
        if ((mask & (1 << index)) != 0)
            return index;

    return 0;
}
} // namespace

int64_t harmonyFingerprint (const PerformanceSettings& settings) noexcept
{
    // In the order of the digits; a neutral setting gives the digit 4.
    const std::array<int, 10> digits { settings.chordType, settings.keyMode, settings.key, settings.inversion, settings.spread,
                                       settings.octave, settings.voiceLead ? 1 : 0, settings.bass ? 1 : 0, settings.bassOctave, settings.mode };

    int64_t fingerprint = 0;
    for (const auto digit : digits)
        fingerprint = fingerprint * 17 + (digit + 4);

    return fingerprint * 17 + (settings.extension + 1);
}

int chooseExtension (int mask, int previousMask, int selected, bool preferNew) noexcept
{
    if ((mask & (mask - 1)) == 0)
        return mask == 0 ? -1 : highestExtension (mask);

    const auto selectedBit = selected >= 0 ? 1 << selected : 0;
    auto keep = mask;

    if (preferNew && mask != previousMask)
    {
        const auto fresh = mask & ~selectedBit;
        if (fresh != 0)
            keep = fresh;
    }
    else if (preferNew && selected >= 0 && (mask & selectedBit) != 0)
    {
        keep = selectedBit;
    }

    return highestExtension (keep);
}

std::string chordName (int root, const PerformanceSettings& settings)
{
    if (root < 0)
        return "Play a note";

    ChordSettings chordSettings;
    chordSettings.type = settings.chordType;
    chordSettings.keyMode = settings.keyMode;
    chordSettings.key = settings.key;

    const auto type = std::clamp (makeChord (root, chordSettings, nullptr).type, 0, (int) suffix.size() - 1);
    std::string text = std::string (names[(size_t) (root % 12)]) + suffix[(size_t) type];

    if (settings.extension >= 0 && settings.extension < (int) extensionSuffixes.size())
        text += extensionSuffixes[(size_t) settings.extension];

    return text;
}
} // namespace nuvel
