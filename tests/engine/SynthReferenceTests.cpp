// The synth renders voice by voice over chunks of samples for speed. This file keeps a plain,
// sample-by-sample reading of the same sound, written as directly as possible, and checks
// that both give the same output.

#include "engine/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using nuvel::SoundSettings;
using nuvel::Synth;

// Renders on a synth's public state, one sample at a time and voice by voice within each sample.
class PlainRender
{
public:
    // Keeps a reference, not a copy, so the synth must outlive this object. Rendering advances
    // that synth's own voices, phases and delay lines, while the test sends notes to the same
    // synth between calls.
    explicit PlainRender (Synth& synthToRender) : s (synthToRender) {}

    // Adds count samples to the buffers from index start on. Each sample runs in a fixed order:
    // glide the settings, advance the LFO, sum the voices, run the effects, remove DC, then apply
    // gain and limiter. A later stage reads what an earlier one has just updated, so the order is
    // part of the sound.
    void render (float* left, float* right, int start, int count, const SoundSettings& settings)
    {
        // Returns before any state changes, so a refused call leaves smoothingReady and the glides
        // as they were.
        if (count < 1 || start < 0 || left == nullptr || right == nullptr || ! s.prepared)
            return;

        const SoundSettings defaults;
        // The finite check has to come first because std::clamp hands a NaN straight back. An
        // infinite value also takes the fallback rather than the nearer limit.
        const auto unit = [] (float value, float fallback) { return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : fallback; };
        const int engine = std::clamp (settings.engine, 0, 2);
        const float tone = unit (settings.tone, defaults.tone);
        const float colour = unit (settings.colour, defaults.colour);
        const float chorus = unit (settings.chorus, defaults.chorus);
        const float delay = unit (settings.delay, defaults.delay);
        const float reverb = unit (settings.reverb, defaults.reverb);
        const float bassLevel = unit (settings.bassLevel, defaults.bassLevel);
        // The gain for a volume that is not finite: 10^(-6/20), which is -6 dB.
        float gain = 0.5011872f;
        // Below -60 dB the gain stays at 0.001, and above +6 dB it stays at 10^(6/20), about
        // 1.995. A volume of -12 gives 10^(-0.6), about 0.251.
        if (std::isfinite (settings.volume))
            gain = settings.volume < -60.0f ? 0.001f : static_cast<float> (std::pow (10.0, std::min (static_cast<double> (settings.volume), 6.0) / 20.0));
        const double attack = std::isfinite (settings.attack) ? std::clamp (static_cast<double> (settings.attack), 0.001, 5.0) : 0.012;
        const double release = std::isfinite (settings.release) ? std::clamp (static_cast<double> (settings.release), 0.01, 12.0) : 1.3;
        // 6.90775527898 is ln(1000), so multiplying by the factor once per sample leaves a
        // thousandth (-60 dB) after the given seconds. At 48000 Hz, 0.012 s is 576 samples and the
        // factor about 0.98808. The lower limits on attack and release keep the divisor above
        // zero.
        const auto factor = [this] (double seconds) { return static_cast<float> (std::exp (-6.90775527898 / (s.sampleRate * seconds))); };
        attackFactor = factor (attack);
        releaseFactor = factor (release);
        // Bass voices release in at most 0.65 s, however long the release setting is.
        bassReleaseFactor = factor (std::min (release, 0.65));
        fastReleaseFactor = factor (0.012);
        const double tempo = std::isfinite (settings.tempo) ? std::clamp (settings.tempo, 30.0, 300.0) : 120.0;
        // One beat in samples: 22050 at 44100 Hz and 120 BPM.
        const auto delayTime = static_cast<float> (s.sampleRate * 60.0 / tempo);

        if (! s.smoothingReady)
        {
            // The first render takes the settings over at once instead of gliding to them from the
            // initial state. Tests that render one sample and then read a smoothed value depend on
            // this.
            s.smoothTone = tone;
            s.smoothColour = colour;
            s.smoothChorus = chorus;
            s.smoothDelay = delay;
            s.smoothReverb = reverb;
            s.smoothBassLevel = bassLevel;
            s.smoothGain = gain;
            s.smoothDelayTime = delayTime;
            s.engine = s.previousEngine = engine;
            // A finished cross-fade means that previousEngine is not heard.
            s.crossfade = 1.0f;
            s.smoothingReady = true;
        }
        else if (engine != s.engine)
        {
            // The old engine has to be saved before it is replaced. A change during a running fade
            // starts again at zero, from the engine that was fading in.
            s.previousEngine = s.engine;
            s.engine = engine;
            s.crossfade = 0.0f;
        }

        for (int i = start; i < start + count; ++i)
        {
            // Each value covers the fraction k of its remaining distance per sample. This happens
            // before the voices and effects run, so both see the same values within a sample.
            const float k = s.smoothingCoefficient;
            s.smoothTone += (tone - s.smoothTone) * k;
            s.smoothColour += (colour - s.smoothColour) * k;
            s.smoothChorus += (chorus - s.smoothChorus) * k;
            s.smoothDelay += (delay - s.smoothDelay) * k;
            s.smoothReverb += (reverb - s.smoothReverb) * k;
            s.smoothBassLevel += (bassLevel - s.smoothBassLevel) * k;
            s.smoothGain += (gain - s.smoothGain) * k;
            // The delay time glides at a fifth of the others' speed. While it moves, the read
            // position slides along the delay line, which bends the pitch of the echoes.
            s.smoothDelayTime += (delayTime - s.smoothDelayTime) * k * 0.2f;
            // A straight ramp over 25 ms, held at exactly 1 so that the comparison with 1.0f in
            // renderVoice ends the second oscillator call.
            s.crossfade = static_cast<float> (std::min (s.crossfade + s.inverseSampleRate / 0.025, 1.0));

            // Read once before its phase advances, so every voice of this sample gets the same
            // value.
            const float lfo = sine (s.lfoPhase);
            s.lfoPhase += s.lfoIncrement;
            if (s.lfoPhase >= 1.0)
                s.lfoPhase -= std::floor (s.lfoPhase);

            float mixL = 0.0f, mixR = 0.0f;
            for (auto& voice : s.voices)
                if (voice.active)
                    renderVoice (voice, lfo, mixL, mixR);

            float out[2];
            effects (mixL, mixR, out[0], out[1]);

            for (size_t c = 0; c < 2; ++c)
            {
                // A DC blocker: the change of the input plus a decaying share of the last output.
                // A constant input therefore fades to nothing, while fast changes pass.
                const float y = out[c] - s.dcInput[c] + s.dcCoefficient * s.dcOutput[c];
                s.dcInput[c] = out[c];
                s.dcOutput[c] = flush (y);
                // The limiter comes after the gain, so its ceiling holds for what is added to the
                // buffers at any volume.
                out[c] = limit (y * s.smoothGain);
            }

            // With one shared buffer the two channels are averaged into a single addition. Adding
            // them in turn would give their sum, twice as loud.
            if (left == right)
            {
                left[i] += (out[0] + out[1]) * 0.5f;
            }
            else
            {
                left[i] += out[0];
                right[i] += out[1];
            }
        }
    }

private:
    // Sets tiny magnitudes to exact zero, so decaying feedback states come to rest instead of
    // lingering in denormal numbers. A NaN fails the comparison and passes through unchanged.
    static float flush (float x) { return std::abs (x) < 1.0e-20f ? 0.0f : x; }

    static float limit (float v)
    {
        // NaN and infinity become silence, as tanh would let a NaN through.
        if (! std::isfinite (v))
            return 0.0f;
        if (std::abs (v) <= 0.78f)
            return v;
        // At 0.78 the slope is 0.2 x 5 = 1, so the curve joins the straight part without a corner,
        // and it levels off at 0.98. An input of 1 gives 0.78 + 0.2 x tanh(1.1), about 0.94.
        const float bent = 0.78f + 0.2f * std::tanh (5.0f * (std::abs (v) - 0.78f));
        return v < 0.0f ? -bent : bent;
    }

    // Takes the phase in turns, not radians: 0.25 is the crest. Subtracting the floor brings any
    // phase, negative ones included, into one turn.
    float sine (double x) const
    {
        const double position = (x - std::floor (x)) * 4096.0;
        // A tiny negative x can round to a full turn, position 4096. The cap then gives index 4095
        // with fraction 1, which reads entry 4096. The table therefore needs 4097 entries.
        const int i = std::min (static_cast<int> (std::floor (position)), 4095);
        const float a = s.sineTable[static_cast<size_t> (i)];
        const float b = s.sineTable[static_cast<size_t> (i) + 1];
        return a + (b - a) * static_cast<float> (position - i);
    }

    // Smooths a waveform's upward jump at phase 0 over one sample on either side, with w the phase
    // step per sample. The correction rises from 0 to 1 just before the wrap and from -1 back to 0
    // after it. For the saw, 1 - 1 = 0 just after the wrap and -1 + 1 = 0 just before it, so the
    // jump passes through the middle.
    static double blep (double t, double w)
    {
        if (t < w)
            return 2.0 * (t / w) - (t / w) * (t / w) - 1.0;
        if (t > 1.0 - w)
            return ((t - 1.0) / w) * ((t - 1.0) / w) + 2.0 * ((t - 1.0) / w) + 1.0;
        return 0.0;
    }

    // Changes no state, so renderVoice can call it twice for the same sample during a cross-fade.
    // The phases and timbre envelopes advance only after both calls.
    float oscillator (const Synth::Voice& v, int engine, float lfo) const
    {
        const double p = v.phase, q = v.phase2, f = v.frequency, dt = v.increment, sr = s.sampleRate;
        const float c = s.smoothColour;
        const float sp = sine (p);
        // Caps the modulation index so that (index + 1) x f stays within a fifth of the sample
        // rate, which limits aliasing from high notes. With f at a tenth of the rate the cap is 1;
        // from a fifth upwards it is 0 and the carrier is a plain sine.
        const auto limit = static_cast<float> (std::max (0.0, 0.2 * sr / f - 1.0));

        if (engine == 0)
        {
            const auto saw1 = static_cast<float> ((1.0 - 2.0 * p) + blep (p, dt));
            // phase2 steps by 1.0009 to 1.0059 times the increment, depending on colour, so a
            // width of 1.007 covers its largest step.
            const auto saw2 = static_cast<float> ((1.0 - 2.0 * q) + blep (q, 1.007 * dt));
            // With colour from 0 to 1 and the LFO within ±1, the width stays between 0.355 and
            // 0.565, well away from a pulse that vanishes.
            const float pw = 0.38f + 0.16f * c + 0.025f * lfo;
            // The phase counted from the falling edge and wrapped into one turn: with p = 0.1 and
            // pw = 0.4 it is 0.7.
            const double p2 = p < pw ? p - pw + 1.0 : p - pw;
            // The rising edge at phase 0 adds its correction and the falling edge at pw subtracts
            // one. A pulse of width pw averages 2 x pw - 1, which is -0.2 at 0.4; taking that away
            // keeps the moving width from shifting the DC level.
            const auto pulse = static_cast<float> ((p < pw ? 1.0 : -1.0) + blep (p, dt) - blep (p2, dt)) - (2.0f * pw - 1.0f);
            const float mix = (1.0f - 0.45f * c) * saw1 + 0.45f * c * pulse;
            return (0.46f * mix + 0.34f * saw2 + 0.2f * sp) * (0.8f + 0.2f * v.body) * 1.05f;
        }

        if (engine == 1)
        {
            const float index = std::min ((0.15f + 3.9f * c) * (0.13f + 0.87f * v.brightness) * (0.5f + 0.5f * v.velocity), limit);
            // The modulator runs an octave above the note. The index is in radians, and dividing
            // by 2 pi turns it into the turns that sine expects.
            const float carrier = sine (p + index * sine (2.0 * p) / 6.2831855f);
            // The third harmonic is left out once it would pass 0.38 of the sample rate; at 44100
            // Hz that is from a note frequency of 5586 Hz. It follows the detuned second phase, so
            // it beats slowly against the carrier.
            const float shimmer = 3.0 * f < 0.38 * sr ? c * v.brightness * 0.075f * sine (3.0 * q) : 0.0f;
            return (0.75f * carrier + 0.25f * sp + shimmer) * (0.3f + 0.7f * v.body) * 0.9f;
        }

        // Here velocity scales the whole index, and pluck, the fastest of the three decays, makes
        // the start of the note brightest.
        const float index = std::min ((0.3f + 2.7f * c) * (0.04f + 0.64f * v.brightness + 0.32f * v.pluck) * v.velocity, limit);
        const float carrier = sine (p + index * sine (2.0 * p) / 6.2831855f);
        const float third = 3.0 * f < 0.38 * sr ? 0.1f * c * v.brightness * sine (3.0 * p) : 0.0f;
        return (0.58f * carrier + 0.42f * sp + third) * (0.16f + 0.84f * v.body);
    }

    // Renders one sample of a voice and adds it to the mix, then advances the voice's state.
    // Everything is read before it advances, so the first sample hears the starting phases and
    // envelopes.
    void renderVoice (Synth::Voice& v, float lfo, float& mixL, float& mixR)
    {
        if (v.gate)
        {
            // The distance to full level shrinks by the factor, so the level approaches 1 without
            // passing it. This branch has no end check, so a slow attack cannot end a voice while
            // its level is still tiny.
            v.level = 1.0f + (v.level - 1.0f) * attackFactor;
        }
        else
        {
            // A fast release takes precedence over the bass release, and that one over the
            // ordinary release.
            v.level *= v.fastRelease ? fastReleaseFactor : (v.bass ? bassReleaseFactor : releaseFactor);
            // The voice ends at -100 dB, but only once the declick remainder has faded as well;
            // ending it sooner would cut that remainder off. The reset clears active, so the voice
            // is skipped until a new note takes it.
            if (v.level < 0.00001f && std::abs (v.declickLeft) + std::abs (v.declickRight) < 0.00001f)
            {
                v = Synth::Voice {};
                return;
            }
        }

        float sample;
        if (v.bass)
        {
            // Bass voices are a sine with a quiet second harmonic, and they bypass the engines,
            // the cross-fade and the filter. The harmonic is dropped once it reaches 0.4 of the
            // sample rate.
            const float h = 2.0 * v.frequency < 0.4 * s.sampleRate ? 0.15f * sine (2.0 * v.phase) : 0.0f;
            sample = (sine (v.phase) + h) * 0.34f * s.smoothBassLevel;
        }
        else
        {
            float w = oscillator (v, s.engine, lfo);
            if (s.crossfade < 1.0f)
                w = oscillator (v, s.previousEngine, lfo) * (1.0f - s.crossfade) + w * s.crossfade;

            // The countdown goes from 32 down to 1 and then starts over, so coefficients are
            // computed every 32 samples of the voice's own life. The period does not depend on
            // where render calls begin, so cutting the calls differently leaves the sound alone.
            if (v.filterCountdown < 2)
            {
                // The cutoff follows the square root of the pitch, so an octave up raises it by
                // half an octave. The limits keep the factor between about 0.63 and 2.83.
                const double key = std::sqrt (std::clamp (v.frequency / 220.0, 0.4, 8.0));
                const double t = s.smoothTone;
                double cutoff = (180.0 + 15000.0 * t * t * t) * key * (0.7 + 0.45 * v.velocity + 0.42 * v.brightness);
                // The upper limit holds the tangent's argument at 0.4 pi, clear of its pole at
                // half the sample rate.
                cutoff = std::clamp (cutoff, 80.0, 0.4 * s.sampleRate);
                const double g = std::tan (3.14159265358979323846 * cutoff / s.sampleRate);
                // The damping falls from 1.5 to 1.22 as colour rises, which makes the filter more
                // resonant.
                const double k = 1.5 - 0.28 * s.smoothColour;
                const double a1 = 1.0 / (1.0 + g * (g + k));
                // Computed in double and rounded to float once each. The coefficient test in
                // SynthRenderingTests.cpp compares with ASSERT_EQ, so the order of these products
                // matters.
                v.filterA1 = static_cast<float> (a1);
                v.filterA2 = static_cast<float> (g * a1);
                v.filterA3 = static_cast<float> (g * (g * a1));
                v.filterCountdown = 32;
            }
            else
            {
                --v.filterCountdown;
            }

            const float s1 = v.filterState1, s2 = v.filterState2;
            // A state variable filter with trapezoidal integrators. Band and low are solved
            // together from the stored states and the new input, and each state then moves to
            // twice its output minus its old value. Both outputs must be computed before either
            // state changes.
            const float d = w - s2;
            const float band = v.filterA1 * s1 + v.filterA2 * d;
            const float low = s2 + v.filterA2 * s1 + v.filterA3 * d;
            v.filterState1 = flush (2.0f * band - s1);
            v.filterState2 = flush (2.0f * low - s2);
            sample = low * 0.37f;
        }

        const float out = sample * v.level * v.velocity;
        // The voice's own output, without gain or declick remainder, is kept in its state; the
        // test of stolen voices reads it to find a peak.
        v.outLeft = v.panLeft * out;
        v.outRight = v.panRight * out;
        // The declick remainder is added after level and velocity, so it fades at its own rate,
        // independent of the note's envelope.
        mixL += v.outLeft + v.declickLeft;
        mixR += v.outRight + v.declickRight;
        v.declickLeft = flush (v.declickLeft * s.declickDecay);
        v.declickRight = flush (v.declickRight * s.declickDecay);

        // Chord voices get their detune and a vibrato of about 0.14 cents; bass voices run at
        // exactly their pitch.
        const double ratio = v.bass ? 1.0 : 1.0 + v.detune + 0.00008 * lfo;
        v.phase += v.increment * ratio;
        if (v.phase >= 1.0)
            v.phase -= std::floor (v.phase);
        // The second phase runs about 1.6 cents sharp with colour at 0 and about 10 cents sharp at
        // 1.
        v.phase2 += v.increment * (1.0009 + 0.005 * s.smoothColour);
        if (v.phase2 >= 1.0)
            v.phase2 -= std::floor (v.phase2);
        v.pluck = flush (v.pluck * s.pluckDecay);
        v.brightness = flush (v.brightness * s.brightnessDecay);
        v.body = flush (v.body * s.bodyDecay);
        ++v.age;
    }

    // Reads a fractional number of samples behind the write position, interpolating between two
    // neighbours. Callers read before they write the current sample, so the cell at write still
    // holds the oldest value. The limits of 1 and size - 2 keep that cell out of the result.
    static float readAt (const std::vector<float>& buffer, int write, double delay)
    {
        const auto size = static_cast<double> (buffer.size());
        delay = std::clamp (delay, 1.0, size - 2.0);
        double position = write - delay;
        // With a size of 100, write at 3 and a delay of 5.5, the position is -2.5 and wraps to
        // 97.5, halfway between cells 97 and 98.
        if (position < 0.0)
            position += size;
        const auto i = static_cast<size_t> (position);
        const size_t next = i + 1 == buffer.size() ? 0 : i + 1;
        return buffer[i] + (buffer[next] - buffer[i]) * static_cast<float> (position - static_cast<double> (i));
    }

    // A Schroeder all-pass: it smears the sound in time but passes all frequencies at equal
    // strength. The cell is read before it is overwritten, so the delay is the full length of the
    // line.
    static float allPass (Synth::DelayLine& line, float x)
    {
        const float b = line.buffer[line.index];
        const float y = b - 0.58f * x;
        line.buffer[line.index] = flush (x + 0.58f * y);
        line.index = (line.index + 1) % line.buffer.size();
        return y;
    }

    // Runs chorus, delay and reverb in series, so the echoes repeat the chorused sound and the
    // reverb hears both. The level settings scale what is heard, while the delay and reverb lines
    // are fed at any level.
    void effects (float mixL, float mixR, float& outL, float& outR)
    {
        const double phi = s.chorusPhase;
        const double base = 0.018 * s.sampleRate;
        // The swing is 1.4 to 3.9 ms around 18 ms, so with chorus from 0 to 1 the nearest tap
        // stays at least 14.1 ms back.
        const double depth = s.sampleRate * (0.0014 + 0.0025 * s.smoothChorus);
        // All four taps are read before the new samples are written. Each side blends a tap of its
        // own line with a longer one of the other line, and the four phase offsets keep their
        // swings apart.
        const float a = readAt (s.chorusLeft, s.chorusWrite, base + depth * sine (phi));
        const float b = readAt (s.chorusRight, s.chorusWrite, 1.23 * base + depth * sine (phi + 0.37));
        const float c = readAt (s.chorusRight, s.chorusWrite, base + depth * sine (phi + 0.25));
        const float d = readAt (s.chorusLeft, s.chorusWrite, 1.23 * base + depth * sine (phi + 0.71));
        s.chorusLeft[static_cast<size_t> (s.chorusWrite)] = mixL;
        s.chorusRight[static_cast<size_t> (s.chorusWrite)] = mixR;
        s.chorusWrite = (s.chorusWrite + 1) % static_cast<int> (s.chorusLeft.size());
        s.chorusPhase += s.chorusIncrement;
        if (s.chorusPhase >= 1.0)
            s.chorusPhase -= std::floor (s.chorusPhase);
        const float chorusL = mixL * (1.0f - 0.22f * s.smoothChorus) + (0.6f * a + 0.4f * b) * 0.48f * s.smoothChorus;
        const float chorusR = mixR * (1.0f - 0.22f * s.smoothChorus) + (0.6f * c + 0.4f * d) * 0.48f * s.smoothChorus;

        // The left echo comes after three quarters of a beat and the right one after a full beat.
        const float taps[2] = { readAt (s.delayLeft, s.delayWrite, 0.75 * s.smoothDelayTime),
                                readAt (s.delayRight, s.delayWrite, s.smoothDelayTime) };
        float ret[2];
        for (size_t ch = 0; ch < 2; ++ch)
        {
            // The echo is low-passed, then a very slow average of it is subtracted. Both lie
            // inside the feedback path, so repeats grow darker and an offset cannot build up.
            s.delayLowpass[ch] = flush (s.delayLowpass[ch] + (taps[ch] - s.delayLowpass[ch]) * s.delayToneCoefficient);
            s.delayDcTrack[ch] = flush (s.delayDcTrack[ch] + (s.delayLowpass[ch] - s.delayDcTrack[ch]) * 0.002f);
            ret[ch] = flush (s.delayLowpass[ch] - s.delayDcTrack[ch]);
        }
        // Each side is fed the other side's echo, so repeats alternate between the channels. The
        // factor of 0.43 makes them die away.
        s.delayLeft[static_cast<size_t> (s.delayWrite)] = chorusL + 0.43f * ret[1];
        s.delayRight[static_cast<size_t> (s.delayWrite)] = chorusR + 0.43f * ret[0];
        s.delayWrite = (s.delayWrite + 1) % static_cast<int> (s.delayLeft.size());
        const float delayedL = chorusL + 0.62f * s.smoothDelay * ret[0];
        const float delayedR = chorusR + 0.62f * s.smoothDelay * ret[1];

        const float inL = allPass (s.diffuserLeft2, allPass (s.diffuserLeft1, delayedL));
        const float inR = allPass (s.diffuserRight2, allPass (s.diffuserRight1, delayedR));

        // All eight lines are read and damped before any is written, because each new input below
        // mixes all of them.
        std::array<float, 8> damped;
        for (size_t i = 0; i < 8; ++i)
        {
            const float r = s.reverbLines[i].buffer[s.reverbLines[i].index];
            s.reverbDamping[i] = flush (s.reverbDamping[i] + (r - s.reverbDamping[i]) * 0.24f);
            damped[i] = s.reverbDamping[i];
        }

        for (size_t i = 0; i < 8; ++i)
        {
            float sum = 0.0f;
            // The sign is the parity of the bits that i and j share, which forms an 8 x 8 Hadamard
            // matrix: i = 3, j = 1 gives minus and i = 3, j = 3 gives plus.
            for (size_t j = 0; j < 8; ++j)
                sum += (__builtin_popcount (static_cast<unsigned> (i & j)) % 2 == 0 ? 1.0f : -1.0f) * damped[j];
            // 1 / sqrt(8) makes the matrix keep the total energy, so the decay comes from the
            // damping and reverbFeedback.
            const float o = sum * 0.35355338f;
            const float in = i < 4 ? inL : inR;
            auto& line = s.reverbLines[i];
            line.buffer[line.index] = flush (o * s.reverbFeedback[i] + 0.24f * (i % 2 == 0 ? 1.0f : -1.0f) * in);
            line.index = (line.index + 1) % line.buffer.size();
        }

        const float revL = (damped[0] + damped[1] - damped[2] + damped[3]) * 0.34f;
        const float revR = (damped[4] - damped[5] + damped[6] + damped[7]) * 0.34f;
        outL = delayedL + 0.85f * s.smoothReverb * revL;
        outR = delayedR + 0.85f * s.smoothReverb * revR;
    }

    Synth& s;
    float attackFactor = 0.0f, releaseFactor = 0.0f, bassReleaseFactor = 0.0f, fastReleaseFactor = 0.0f;
};

// One step of a scenario: notes to start or release before a stretch of rendering.
struct Step
{
    std::vector<int> chordNotes;
    std::vector<int> bassNotes;
    // Applied before this step's own notes, which therefore still start.
    bool releaseAll = false;
    int samples = 0;
    // Used for every render call of the step; a difference from the step before is what makes
    // values glide.
    SoundSettings settings;
};

// Turns all three effects up so that errors in them reach the output, with a short release so that
// voices end within a scenario.
SoundSettings withEngine (int engine)
{
    SoundSettings settings;
    settings.engine = engine;
    settings.chorus = 0.7f;
    settings.delay = 0.6f;
    settings.reverb = 0.8f;
    settings.release = 0.05f;
    return settings;
}

struct Scenario
{
    const char* name;
    double sampleRate;
    bool mono;
    // The cycle carries on from one step to the next, and the last stretch of a step is shortened
    // to fit.
    std::vector<int> stretchLengths; // render calls per step are cut into these lengths, cycling
    std::vector<Step> steps;
    bool reachesSilence = false; // render then skips: the scenario checks it did
};

std::vector<Scenario> scenarios()
{
    // Moves tone, colour, tempo and bass level away from withEngine (1), so they glide while notes
    // are held.
    SoundSettings glide = withEngine (1);
    glide.tone = 0.9f;
    glide.colour = 1.0f;
    glide.tempo = 61.0;
    glide.bassLevel = 0.2f;

    // The shortest beat, 0.2 s, makes the echoes die out sooner.
    SoundSettings quickTails = withEngine (2);
    quickTails.tempo = 300.0;

    SoundSettings slowEnvelope = withEngine (0);
    slowEnvelope.attack = 0.2f;
    slowEnvelope.release = 3.0f;
    slowEnvelope.volume = 0.0f;

    std::vector<int> crowd;
    for (int note = 30; note < 90; ++note)
        crowd.push_back (note);

    return {
        { "velvet chord and bass", 44100.0, false, { 128 },
          { { { 60, 64, 67 }, { 36 }, false, 6000, withEngine (0) }, { {}, {}, true, 4000, withEngine (0) } } },
        { "glass with a glide of every setting", 48000.0, false, { 37, 1, 200, 64 },
          { { { 48, 55, 62, 127 }, { 24 }, false, 3000, withEngine (1) }, { {}, {}, false, 5000, glide } } },
        { "reed, engine changes during the cross-fade", 44100.0, false, { 100 },
          { { { 50, 57, 65 }, {}, false, 2000, withEngine (2) },
            { {}, {}, false, 500, withEngine (0) },
            { {}, {}, false, 3000, withEngine (1) } } },
        { "stealing with fast releases, mono", 96000.0, true, { 512, 3 },
          { { crowd, { 40, 52 }, false, 3000, withEngine (2) },
            { { 30, 31, 32, 60 }, { 40 }, false, 3000, withEngine (0) },
            { {}, {}, true, 6000, withEngine (1) } } },
        // Long enough for every tail to reach exact zero, so render skips the rest of the silence;
        // then the settings change while silent and a chord follows.
        { "a silence long enough to skip, then new settings and a chord", 8000.0, false, { 1000, 77 },
          { { { 60, 67 }, { 36 }, false, 2000, quickTails },
            { {}, {}, true, 8000 * 25, quickTails },
            { {}, {}, false, 3000, glide },
            { { 62, 65 }, { 38 }, false, 3000, slowEnvelope } },
          true },
    };
}

// Each scenario with at most four, eight and sixteen lanes.
std::vector<std::pair<Scenario, int>> casesOnEveryVectorPath()
{
    // Holds copies, since scenarios() builds a new list on each call: five scenarios at three
    // widths make 15 cases.
    std::vector<std::pair<Scenario, int>> cases;
    for (const auto& scenario : scenarios())
        for (int lanes : { 4, 8, 16 })
            cases.emplace_back (scenario, lanes);
    return cases;
}

void allowLanes (Synth& synth, int lanes)
{
    // A limit of 4 turns both off, 8 allows only the first and 16 allows both.
    synth.shortcuts.wideVectors = lanes > 4;
    synth.shortcuts.widestVectors = lanes > 8;
}

TEST (SynthReferenceTest, ChunkedRenderingMatchesThePlainReadingSampleBySample)
{
    // The eight-lane path runs only where the processor has AVX2, the sixteen-lane one where it has
    // AVX-512; elsewhere the widest it has stands in.
    for (const auto& [scenario, lanes] : casesOnEveryVectorPath())
    {
        SCOPED_TRACE (scenario.name);
        SCOPED_TRACE (std::to_string (lanes) + " lanes at most");

        Synth fast;
        fast.prepare (scenario.sampleRate, 512);
        allowLanes (fast, lanes);
        // Copied after prepare so that both synths start from the same state. The copy is rendered
        // by PlainRender alone.
        Synth plain = fast;
        PlainRender reference (plain);

        size_t stretch = 0;
        int checked = 0;
        bool wentSilent = false;

        for (const auto& step : scenario.steps)
        {
            // Both synths get the same note calls in the same order, so a difference can only come
            // from rendering, including what rendering leaves behind for the next choice of voice.
            for (auto* synth : { &fast, &plain })
            {
                if (step.releaseAll)
                    synth->allNotesOff (false);
                // Velocity varies with the note, from 0.4 to 0.89, so voices that get mixed up
                // show in the output; note 60 gets 0.5.
                for (int note : step.chordNotes)
                    synth->noteOn (note, 0.4f + 0.01f * static_cast<float> (note % 50), false);
                for (int note : step.bassNotes)
                    synth->noteOn (note, 0.9f, true);
            }

            for (int done = 0; done < step.samples;)
            {
                const int length = std::min (scenario.stretchLengths[stretch++ % scenario.stretchLengths.size()], step.samples - done);
                // Starting from 0.25 rather than zero would expose a render that overwrites the
                // buffer instead of adding to it.
                std::vector<float> fastLeft (static_cast<size_t> (length), 0.25f), fastRight (fastLeft);
                std::vector<float> plainLeft (fastLeft), plainRight (fastLeft);

                fast.render (fastLeft.data(), scenario.mono ? fastLeft.data() : fastRight.data(), 0, length, step.settings);
                reference.render (plainLeft.data(), scenario.mono ? plainLeft.data() : plainRight.data(), 0, length, step.settings);

                for (size_t i = 0; i < fastLeft.size(); ++i)
                {
                    // The small tolerance leaves room for float rounding, as the two renderings
                    // add and multiply in different orders.
                    ASSERT_NEAR (fastLeft[i], plainLeft[i], 1.0e-6f) << "sample " << checked + static_cast<int> (i);
                    ASSERT_NEAR (fastRight[i], plainRight[i], 1.0e-6f) << "sample " << checked + static_cast<int> (i);
                }

                done += length;
                checked += length;
                wentSilent = wentSilent || fast.silent();
            }
        }

        // Checked both ways: the long silence must really be reached, and the other scenarios must
        // not fall silent.
        EXPECT_EQ (wentSilent, scenario.reachesSilence);

        for (size_t v = 0; v < Synth::numVoices; ++v)
            EXPECT_EQ (fast.voices[v].active, plain.voices[v].active) << "voice " << v;
    }
}

} // namespace

namespace
{

TEST (SynthReferenceTest, EffectsReadingWithinTheChunkMatchThePlainReading)
{
    // A delay time and a chorus depth set by hand far beyond anything the settings give, with the
    // chorus phase where its first tap reaches back least (a level below zero turns the swing
    // round), so that reads reach samples written within the same chunk until the settings glide
    // back.
    const struct { const char* name; int lanes; float chorus; double chorusPhase; } cases[] = {
        { "four lanes, deep chorus", 4, 7.0f, 0.75 },
        { "eight lanes, deep chorus", 8, 7.0f, 0.75 },
        { "eight lanes, chorus level below zero", 8, -9.0f, 0.25 },
        { "sixteen lanes, deep chorus", 16, 7.0f, 0.75 },
        { "sixteen lanes, chorus level below zero", 16, -9.0f, 0.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const SoundSettings settings = withEngine (1);

        Synth fast;
        fast.prepare (48000.0, 512);
        allowLanes (fast, c.lanes);
        Synth plain = fast;
        PlainRender reference (plain);

        std::vector<float> fastLeft (64), fastRight (64), plainLeft (64), plainRight (64);
        // One sample first, because the first render copies the settings into the smoothed values
        // and would overwrite the ones set by hand below.
        fast.render (fastLeft.data(), fastRight.data(), 0, 1, settings);
        reference.render (plainLeft.data(), plainRight.data(), 0, 1, settings);

        for (auto* synth : { &fast, &plain })
        {
            for (int note : { 48, 60, 67 })
                synth->noteOn (note, 0.9f, false);
            // With 1.5 samples of delay, the left tap reaches back just 1.125 samples. A chorus of
            // 7 swings 18.9 ms around 18 ms, so that tap is held at the minimum of one sample.
            synth->smoothDelayTime = 1.5f;
            synth->smoothChorus = c.chorus;
            synth->chorusPhase = c.chorusPhase;
        }

        // 6400 samples, about 133 ms, follow the values as they glide back.
        for (int block = 0; block < 100; ++block)
        {
            std::fill (fastLeft.begin(), fastLeft.end(), 0.0f);
            std::fill (fastRight.begin(), fastRight.end(), 0.0f);
            std::fill (plainLeft.begin(), plainLeft.end(), 0.0f);
            std::fill (plainRight.begin(), plainRight.end(), 0.0f);
            fast.render (fastLeft.data(), fastRight.data(), 0, 64, settings);
            reference.render (plainLeft.data(), plainRight.data(), 0, 64, settings);

            for (size_t i = 0; i < 64; ++i)
            {
                ASSERT_NEAR (fastLeft[i], plainLeft[i], 1.0e-6f) << "block " << block << ", sample " << i;
                ASSERT_NEAR (fastRight[i], plainRight[i], 1.0e-6f) << "block " << block << ", sample " << i;
            }
        }
    }
}

} // namespace
