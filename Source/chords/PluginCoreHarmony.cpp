/*
 * Keeps the extension switches, selectedExtension and extensionMask in step, so that the performer
 * plays at most one extension. Changes from the switches themselves come in through
 * normalizeExtensions, while direct choices go through setExtensionSelection, which writes
 * switches and atomics together.
 */
#include "chords/PluginCore.h"

#include "performer/Harmony.h"

void PluginCore::normalizeExtensions (bool preferNew)
{
    // Bit i is extension i. Switches 1 and 2 on give 6, and 6 & 5 = 4 shows below that several are
    // on; switch 2 alone gives 4 & 3 = 0.
    auto mask = 0;
    for (size_t i = 0; i < parameterTable::extensionIds.size(); ++i)
        if (isOnAt (parameterTable::extensionRows[i]))
            mask |= 1 << i;

    const auto chosen = nuvel::chooseExtension (mask, extensionMask.load(), selectedExtension.load(), preferNew);

    // Only where several switches are on do the others have to be switched off.
    if ((mask & (mask - 1)) == 0)
        selectedExtension.store (chosen);
    else
        setExtensionSelection (chosen, false);

    extensionMask.store (mask);
}

void PluginCore::setExtensionSelection (int index, bool gesture)
{
    const auto valid = index >= 0 && index < (int) parameterTable::extensionIds.size();

    // The others go off before the chosen one goes on, so this code never turns on a second switch
    // beside another. An index of -1 switches all of them off.
    for (int i = 0; i < (int) parameterTable::extensionIds.size(); ++i)
        if (i != index)
            setMidiParameter (parameterTable::extensionIds[(size_t) i], 0.0f, gesture);

    if (valid)
        setMidiParameter (parameterTable::extensionIds[(size_t) index], 1.0f, gesture);

    selectedExtension.store (valid ? index : -1);
    extensionMask.store (valid ? 1 << index : 0);
}

void PluginCore::selectExtension (int index)
{
    if (index < 0 || index >= (int) parameterTable::extensionIds.size())
        return;

    // Selecting the extension that is already on switches it off.
    setExtensionSelection (isOnAt (parameterTable::extensionRows[(size_t) index]) ? -1 : index, true);
}

int64_t PluginCore::harmonyFingerprint() const noexcept
{
    return nuvel::harmonyFingerprint (performanceSettings());
}

juce::String PluginCore::getChordDescription() const
{
    const auto chord = performer.lastChord();
    return chord.sounding ? juce::String::fromUTF8 (nuvel::chordName (chord).c_str()) : juce::String ("Play a note");
}
