#include "engine/Synth.h"

#include <algorithm>
#include <cmath>

namespace nuvel
{

Synth::Synth() = default;

double Synth::nextRandom()
{
    uint32_t x = randomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState = x;
    return x / 4294967296.0;
}

int Synth::chooseVoice() const
{
    for (int i = 0; i < numVoices; ++i)
        if (! voices[static_cast<size_t> (i)].active)
            return i;

    // Released voices go first, the quietest first; a held voice counts as louder than any of
    // them whatever its level, since one that has only just started is still silent and taking
    // it would cut the chord that is being played. Bass voices are protected a little, and among
    // equals the oldest goes.
    int chosen = 0;
    double bestScore = 1.0e12;

    for (int i = 0; i < numVoices; ++i)
    {
        const auto& voice = voices[static_cast<size_t> (i)];
        const double score = (voice.gate ? 8.0 : static_cast<double> (voice.level)) + (voice.bass ? 0.4 : 0.0)
                             - static_cast<double> (voice.age) * 1.0e-12;

        if (score < bestScore)
        {
            bestScore = score;
            chosen = i;
        }
    }

    return chosen;
}

void Synth::noteOn (int note, float velocity, bool bass)
{
    if (! std::isfinite (velocity) || note < 0 || note > 127 || ! prepared)
        return;

    if (velocity <= 0.0f)
    {
        for (auto& voice : voices)
            if (voice.active && voice.note == note && voice.bass == bass)
                voice.gate = false;

        return;
    }

    // A struck-again note fades out quickly under the new one instead of doubling it.
    for (auto& voice : voices)
    {
        if (voice.active && voice.gate && voice.note == note && voice.bass == bass)
        {
            voice.gate = false;
            voice.fastRelease = true;
        }
    }

    auto& voice = voices[static_cast<size_t> (chooseVoice())];

    // A stolen voice's last output lives on as a decaying offset instead of a click.
    const float declickLeft = voice.active ? voice.outLeft + voice.declickLeft : 0.0f;
    const float declickRight = voice.active ? voice.outRight + voice.declickRight : 0.0f;

    voice = Voice {};
    voice.active = true;
    voice.gate = true;
    voice.bass = bass;
    voice.note = note;
    voice.declickLeft = declickLeft;
    voice.declickRight = declickRight;

    voice.velocity = static_cast<float> (std::pow (std::max (std::min (static_cast<double> (velocity), 1.0), 0.001), 0.7));

    voice.frequency = 440.0 * std::pow (2.0, (note - 69) / 12.0);
    voice.increment = std::min (voice.frequency * inverseSampleRate, 0.44);

    if (bass)
    {
        // A bass voice starts centred and in phase; its one draw only moves the generator on.
        nextRandom();
        return;
    }

    voice.phase = 0.98 * nextRandom();
    voice.phase2 = voice.phase + 0.03 + 0.17 * nextRandom();
    if (voice.phase2 >= 1.0)
        voice.phase2 -= 1.0;

    voice.detune = static_cast<float> ((nextRandom() - 0.5) * 0.0006);

    // The twelve pitch classes fan out from left (C) to right (B), with a little jitter.
    const double pan = (note % 12 - 5.5) * 0.025 + (nextRandom() - 0.5) * 0.12;
    voice.panLeft = static_cast<float> (std::sqrt ((1.0 - pan) / 2.0));
    voice.panRight = static_cast<float> (std::sqrt ((1.0 + pan) / 2.0));
}

void Synth::allNotesOff (bool reset)
{
    if (! reset)
    {
        for (auto& voice : voices)
            voice.gate = false;

        return;
    }

    voices.fill (Voice {});
    clearEffects();
}

} // namespace nuvel
