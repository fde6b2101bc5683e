#include "chords/ChordEngine.h"

namespace
{
struct Preset
{
    const char* name;
    int engine, chord, mode;
    float tone, colour, attack, release, chorus, delay, reverb;
    bool major7, ninth;
};

constexpr std::array<Preset, 12> presets { {
    { "01  First Light",    0, 0, 0, 0.48f, 0.34f, 0.035f, 1.6f,  0.32f, 0.12f, 0.3f,  true,  true },
    { "02  Velvet Rooms",   0, 1, 0, 0.32f, 0.48f, 0.12f,  2.8f,  0.48f, 0.17f, 0.44f, false, true },
    { "03  Glass Garden",   1, 0, 0, 0.62f, 0.42f, 0.006f, 2.5f,  0.2f,  0.22f, 0.38f, true,  true },
    { "04  Sunday Reed",    2, 0, 0, 0.54f, 0.33f, 0.004f, 0.65f, 0.18f, 0.04f, 0.18f, true,  false },
    { "05  Slow Bloom",     0, 0, 0, 0.38f, 0.55f, 0.9f,   4.2f,  0.58f, 0.1f,  0.5f,  true,  true },
    { "06  Satellite",      1, 1, 2, 0.66f, 0.58f, 0.008f, 0.7f,  0.18f, 0.36f, 0.34f, false, true },
    { "07  Paper Strum",    2, 0, 1, 0.67f, 0.44f, 0.003f, 1.2f,  0.12f, 0.18f, 0.25f, true,  true },
    { "08  Midnight Tape",  2, 1, 0, 0.31f, 0.65f, 0.009f, 1.2f,  0.42f, 0.19f, 0.3f,  false, true },
    { "09  Soft Circuit",   0, 1, 5, 0.54f, 0.38f, 0.01f,  0.45f, 0.35f, 0.24f, 0.22f, false, false },
    { "10  Tide Pools",     1, 3, 4, 0.44f, 0.3f,  0.03f,  1.4f,  0.3f,  0.32f, 0.48f, false, true },
    { "11  Open Windows",   0, 2, 1, 0.63f, 0.42f, 0.02f,  1.7f,  0.3f,  0.16f, 0.28f, false, true },
    { "12  Bare Reed",      2, 0, 0, 0.5f,  0.24f, 0.003f, 0.5f,  0.0f,  0.0f,  0.09f, false, false },
} };

// Every preset sets these the same way, so a sound never inherits another's chord shape.
// Nuvel Chords takes each preset's chord and performance settings; what it has no parameter
// for (the sound) is left out.
struct FixedValue
{
    const char* id;
    float value;
};

constexpr std::array<FixedValue, 13> fixedValues { {
    { "keyMode", 0.0f }, { "key", 0.0f }, { "inversion", 0.0f }, { "spread", 0.0f }, { "octave", 0.0f },
    { "voiceLead", 0.0f }, { "hold", 0.0f }, { "bass", 1.0f }, { "bassOctave", -2.0f }, { "bassLevel", 0.45f },
    { "rate", 1.0f }, { "strum", 28.0f }, { "gate", 0.72f },
} };

constexpr int extensionNinth = 3;
constexpr int extensionMajor7 = 2;

int presetIndex (int index) { return juce::jlimit (0, (int) presets.size() - 1, index); }
} // namespace

void ChordEngine::loadPreset (int index)
{
    const auto& preset = presets[(size_t) presetIndex (index)];
    const LoadScope load (*this);

    // Unlike setMidiParameter there is no equality test: the host sees a gesture for every
    // value a preset sets, changed or not.
    const auto set = [this] (const char* id, float realValue)
    {
        if (auto* parameter = parameters.getParameter (id))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
            parameter->endChangeGesture();
        }
    };

    set ("engine", (float) preset.engine);
    set ("chord", (float) preset.chord);
    set ("mode", (float) preset.mode);
    set ("tone", preset.tone);
    set ("colour", preset.colour);
    set ("attack", preset.attack);
    set ("release", preset.release);
    set ("chorus", preset.chorus);
    set ("delay", preset.delay);
    set ("reverb", preset.reverb);

    setExtensionSelection (preset.ninth ? extensionNinth : preset.major7 ? extensionMajor7 : -1, true);

    for (const auto& fixed : fixedValues)
        set (fixed.id, fixed.value);

    currentProgram.store (presetIndex (index));
    triggerAsyncUpdate();
}

void ChordEngine::handleAsyncUpdate()
{
    // A host that chooses a program through its own parameter (VST3's program list) loads it
    // inside its call, and the framework's wrapper passes on no value set meanwhile: without
    // this the host would keep reading the previous program's values.
    alignHostValues (true);
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

int ChordEngine::numPresets() noexcept { return (int) presets.size(); }
juce::String ChordEngine::presetName (int index) { return presets[(size_t) presetIndex (index)].name; }
