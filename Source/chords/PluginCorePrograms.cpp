/*
 * Holds the factory presets as constant tables and loads them as the host's programs. A load
 * writes the preset's own values, its extension and then the values common to all presets, with
 * the audio thread held off until everything is in place. Afterwards an asynchronous update on the
 * message thread reports the values to the host again and announces the program change. Program
 * indices are clamped to the table wherever they come in.
 */
#include "chords/PluginCore.h"

namespace
{
struct PresetValue
{
    // The value is in the parameter's real units, as in strum 28 or bassOctave -2; loadPreset
    // converts it to the host's 0 to 1.
    const char* id;
    float value;
};

// Positions in parameterTable::extensionIds, so they have to follow that table's order; -1 selects
// none.
constexpr int noExtension = -1, major7 = 2, ninth = 3;

// Each preset sets these values and selects its extension. A plug-in without one of the
// parameters (Nuvel Chords has no sound) takes the rest.
struct Preset
{
    const char* name;
    // Each preset has to fill all ten entries: one left out would have a null identifier, which
    // loadPreset would still look up.
    std::array<PresetValue, 10> values;
    int extension;
};

// The position here is the program index, one less than the number in the name: "04  Sunday Reed"
// is program 3. Saved states keep that index, so inserting or reordering presets would make
// existing projects show another program.
constexpr std::array<Preset, 12> presets { {
    { "01  First Light", { { { "engine", 0 }, { "chord", 0 }, { "mode", 0 }, { "tone", 0.48f }, { "colour", 0.34f }, { "attack", 0.035f },
                             { "release", 1.6f }, { "chorus", 0.32f }, { "delay", 0.12f }, { "reverb", 0.3f } } }, ninth },
    { "02  Velvet Rooms", { { { "engine", 0 }, { "chord", 1 }, { "mode", 0 }, { "tone", 0.32f }, { "colour", 0.48f }, { "attack", 0.12f },
                              { "release", 2.8f }, { "chorus", 0.48f }, { "delay", 0.17f }, { "reverb", 0.44f } } }, ninth },
    { "03  Glass Garden", { { { "engine", 1 }, { "chord", 0 }, { "mode", 0 }, { "tone", 0.62f }, { "colour", 0.42f }, { "attack", 0.006f },
                              { "release", 2.5f }, { "chorus", 0.2f }, { "delay", 0.22f }, { "reverb", 0.38f } } }, ninth },
    { "04  Sunday Reed", { { { "engine", 2 }, { "chord", 0 }, { "mode", 0 }, { "tone", 0.54f }, { "colour", 0.33f }, { "attack", 0.004f },
                             { "release", 0.65f }, { "chorus", 0.18f }, { "delay", 0.04f }, { "reverb", 0.18f } } }, major7 },
    { "05  Slow Bloom", { { { "engine", 0 }, { "chord", 0 }, { "mode", 0 }, { "tone", 0.38f }, { "colour", 0.55f }, { "attack", 0.9f },
                            { "release", 4.2f }, { "chorus", 0.58f }, { "delay", 0.1f }, { "reverb", 0.5f } } }, ninth },
    { "06  Satellite", { { { "engine", 1 }, { "chord", 1 }, { "mode", 2 }, { "tone", 0.66f }, { "colour", 0.58f }, { "attack", 0.008f },
                           { "release", 0.7f }, { "chorus", 0.18f }, { "delay", 0.36f }, { "reverb", 0.34f } } }, ninth },
    { "07  Paper Strum", { { { "engine", 2 }, { "chord", 0 }, { "mode", 1 }, { "tone", 0.67f }, { "colour", 0.44f }, { "attack", 0.003f },
                             { "release", 1.2f }, { "chorus", 0.12f }, { "delay", 0.18f }, { "reverb", 0.25f } } }, ninth },
    { "08  Midnight Tape", { { { "engine", 2 }, { "chord", 1 }, { "mode", 0 }, { "tone", 0.31f }, { "colour", 0.65f }, { "attack", 0.009f },
                               { "release", 1.2f }, { "chorus", 0.42f }, { "delay", 0.19f }, { "reverb", 0.3f } } }, ninth },
    { "09  Soft Circuit", { { { "engine", 0 }, { "chord", 1 }, { "mode", 5 }, { "tone", 0.54f }, { "colour", 0.38f }, { "attack", 0.01f },
                              { "release", 0.45f }, { "chorus", 0.35f }, { "delay", 0.24f }, { "reverb", 0.22f } } }, noExtension },
    { "10  Tide Pools", { { { "engine", 1 }, { "chord", 3 }, { "mode", 4 }, { "tone", 0.44f }, { "colour", 0.3f }, { "attack", 0.03f },
                            { "release", 1.4f }, { "chorus", 0.3f }, { "delay", 0.32f }, { "reverb", 0.48f } } }, ninth },
    { "11  Open Windows", { { { "engine", 0 }, { "chord", 2 }, { "mode", 1 }, { "tone", 0.63f }, { "colour", 0.42f }, { "attack", 0.02f },
                              { "release", 1.7f }, { "chorus", 0.3f }, { "delay", 0.16f }, { "reverb", 0.28f } } }, ninth },
    { "12  Bare Reed", { { { "engine", 2 }, { "chord", 0 }, { "mode", 0 }, { "tone", 0.5f }, { "colour", 0.24f }, { "attack", 0.003f },
                           { "release", 0.5f }, { "chorus", 0.0f }, { "delay", 0.0f }, { "reverb", 0.09f } } }, noExtension },
} };

// Every preset sets these the same way, so a sound never inherits another's chord shape.
constexpr std::array<PresetValue, 15> fixedValues { {
    { "keyMode", 0.0f }, { "key", 0.0f }, { "inversion", 0.0f }, { "spread", 0.0f }, { "octave", 0.0f },
    { "voiceLead", 0.0f }, { "hold", 0.0f }, { "bass", 1.0f }, { "bassOctave", -2.0f }, { "bassLevel", 0.45f },
    { "rate", 1.0f }, { "strum", 28.0f }, { "gate", 0.72f }, { "scale", 0.0f }, { "extensionsFromKey", 0.0f },
} };

// An index outside the table gives the nearest preset: -1 becomes 0 and 12 becomes 11.
int presetIndex (int index) { return juce::jlimit (0, (int) presets.size() - 1, index); }
} // namespace

int PluginCore::getNumPrograms() { return numPresets(); }
int PluginCore::getCurrentProgram() { return currentProgram.load(); }
void PluginCore::setCurrentProgram (int index) { loadPreset (index); }
const juce::String PluginCore::getProgramName (int index) { return presetName (index); }
// The names are constants, so a host's renaming is ignored.
void PluginCore::changeProgramName (int, const juce::String&) {}

void PluginCore::loadPreset (int index)
{
    const auto& preset = presets[(size_t) presetIndex (index)];
    // Held until the function returns, so that no block builds a chord from a mixture of two
    // programs; the performance reset is requested only when all values are set.
    const LoadScope load (*this);

    // Unlike setMidiParameter there is no equality test: the host sees a gesture for every
    // value a preset sets, changed or not.
    const auto set = [this] (const PresetValue& presetValue)
    {
        // A parameter this plug-in lacks is skipped, so the same tables serve both plug-ins.
        if (auto* parameter = parameters.getParameter (presetValue.id))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (presetValue.value));
            parameter->endChangeGesture();
        }
    };

    for (const auto& presetValue : preset.values)
        set (presetValue);

    // This also updates selectedExtension, which the performer reads. It goes through
    // setMidiParameter, so unlike the values around it an extension switch that already has its
    // value is not sent.
    setExtensionSelection (preset.extension, true);

    // No identifier is in both tables, so neither loop overwrites the other. Tempo, sync,
    // customChords and the learned chord set are in neither and survive a change of program.
    for (const auto& fixed : fixedValues)
        set (fixed);

    // The clamped index is stored, so getCurrentProgram reports the preset that was really loaded.
    currentProgram.store (presetIndex (index));
    // Several loads before the message loop runs share one update, which reports the values as
    // they stand by then.
    triggerAsyncUpdate();
}

void PluginCore::handleAsyncUpdate()
{
    // A host that chooses a program through its own parameter (VST3's program list) loads it
    // inside its call, and the framework's wrapper passes on no value set meanwhile: without
    // this the host would keep reading the previous program's values.
    alignHostValues (true);
    // Announced after the values, so a host that reads them again on this notice finds those of
    // the new program.
    updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

int PluginCore::numPresets() noexcept { return (int) presets.size(); }
juce::String PluginCore::presetName (int index) { return presets[(size_t) presetIndex (index)].name; }
