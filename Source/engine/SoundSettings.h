#pragma once

namespace nuvel
{

/*  The sound settings the synth reads at the start of every render call.

    The processor fills one record from its parameters once per block and hands it to
    Synth::render by constant reference. The defaults below only matter until the first
    fill, and they double as the fallbacks render uses for values that are not finite.
*/
struct SoundSettings
{
    int engine = 0;          // 0 "Velvet", 1 "Glass", 2 "Reed"
    float attack = 0.012f;   // seconds
    float release = 1.3f;    // seconds
    float tone = 0.55f;      // brightness of the voice filter, 0..1
    float colour = 0.45f;    // timbre and filter resonance, 0..1
    float chorus = 0.35f;    // 0..1
    float delay = 0.14f;     // delay return level, 0..1
    float reverb = 0.3f;     // reverb return level, 0..1
    float bassLevel = 0.7f;  // 0..1
    float volume = -6.0f;    // output level in dB
    double tempo = 120.0;    // beats per minute, sets the delay time
};

} // namespace nuvel
