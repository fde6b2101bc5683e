#pragma once

#include "engine/SoundSettings.h"
#include "engine/SynthPhase.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace nuvel
{

/*  Nuvel's sound engine: a fixed pool of 48 voices mixed into stereo and sent through
    chorus, a tempo-synchronised ping-pong delay and a feedback-delay-network reverb.

    The processor owns one synth. It starts and releases notes with noteOn (or by clearing
    `gate` on matching voices) and asks for audio with render, possibly several times per
    block; the smoothed settings run on across those calls. Everything but prepare runs on
    the audio thread and never allocates, locks or waits; prepare sizes every buffer for the
    sample rate while no block is being processed.

    The state is plain public data so that tests and the benchmark can inspect it; only the
    scratch space render works in and its bookkeeping are private. Render counts the zeros, and
    the values too quiet to hear, that it writes into each effect buffer to know when everything
    has fallen silent, so the buffers must be written only through render and processEffects.

    Render takes shortcuts (Shortcuts): it renders sixteen voices side by side where the processor
    has AVX-512, eight where it has AVX2, four elsewhere, with the same bits, and once silent it only moves its clocks on,
    which changes nothing. The delay's feedback takes half a minute or more to decay to exact
    zero, so once no voice sounds and nothing left in the effects or the output reaches
    -140 dBFS, render ends the tail: it sets what is left to exact zero and silence begins.
*/
class Synth
{
public:
    static constexpr int numVoices = 48;
    static constexpr int sineTableSize = 4096;
    static constexpr int numReverbLines = 8;

    struct Voice
    {
        bool active = false;
        bool gate = false;
        bool bass = false;
        bool fastRelease = false;
        int32_t note = -1;
        int32_t filterCountdown = 0;
        uint64_t age = 0;
        double frequency = 440.0;
        double increment = 0.01;
        double phase = 0.0;
        double phase2 = 0.0;
        float velocity = 0.0f;
        float level = 0.0f;
        float detune = 0.0f;
        float pluck = 1.0f;
        float brightness = 1.0f;
        float body = 1.0f;
        float panLeft = 0.70710677f;
        float panRight = 0.70710677f;
        float filterA1 = 1.0f;
        float filterA2 = 0.0f;
        float filterA3 = 0.0f;
        float filterState1 = 0.0f;
        float filterState2 = 0.0f;
        float outLeft = 0.0f;
        float outRight = 0.0f;
        float declickLeft = 0.0f;
        float declickRight = 0.0f;
    };

    // A circular buffer read and then written at `index`: a fixed delay of its size.
    struct DelayLine
    {
        std::vector<float> buffer;
        size_t index = 0;
    };

    Synth();

    void prepare (double newSampleRate, int blockSize);
    void noteOn (int note, float velocity, bool bass);
    void allNotesOff (bool reset);
    // Adds the samples into both buffers. Returns false when it added nothing at all: it was not
    // prepared, was given nothing to render into, or stayed silent throughout.
    bool render (float* left, float* right, int startSample, int numSamples, const SoundSettings& settings);

    // One sample of an engine's waveform for the voice's current phases; changes nothing.
    float oscillator (const Voice& voice, int engineIndex, float lfo) const;

    // Interpolated table sine of a phase in cycles; every waveform and modulator uses it.
    float sine (double phase) const
    {
        // floor() by truncation, exact for every phase the synth produces (well within 2^62 cycles).
        auto whole = static_cast<int64_t> (phase);
        whole -= phase < static_cast<double> (whole) ? 1 : 0;
        const double position = (phase - static_cast<double> (whole)) * sineTableSize;
        // A phase a hair below a whole cycle can round up to exactly one table length.
        const int index = std::clamp (static_cast<int> (position), 0, sineTableSize - 1);
        const float start = sineTable[static_cast<size_t> (index)];
        return start + (sineTable[static_cast<size_t> (index) + 1] - start) * static_cast<float> (position - index);
    }

    // Runs one sample of the voice mix through chorus, delay and reverb, in place.
    void processEffects (float& left, float& right);

    // No voice sounds and every effect holds exact zeros as far back as its reads reach at the
    // current delay time, so rendering would only add zeros while the clocks (phases, write
    // positions, smoothing, cross-fade) move on.
    bool silent() const;

    // Ways render saves work. Tests turn them off to compare: the first two change no output
    // sample, ending a tail changes none by inaudibleLevel or more.
    struct Shortcuts
    {
        bool skipSilence = true; // once silent, only move the clocks on
        bool wideVectors = true; // eight lanes with AVX2 where the processor has it, else four
        bool widestVectors = true; // with wideVectors, sixteen lanes with AVX-512 where the processor has it
        bool endInaudibleTails = true; // clear a tail that holds nothing audible
    };

    // -140 dBFS. A tail ends once no voice sounds and, for as long as the effects reach back,
    // nothing written into them or into the output came up to this level.
    static constexpr float inaudibleLevel = 1.0e-7f;

    // The processor running this has AVX2, so render can take its eight-lane path.
    static bool processorHasWideVectors();

    // The processor running this has AVX-512, so render can take its sixteen-lane path.
    static bool processorHasWidestVectors();

    // The output's soft limiter: linear up to 0.78, then bending towards 0.98; non-finite gives 0.
    static float softLimit (float sample);

    // Recursive states are set to 0 below 1e-20 so that no denormal numbers build up.
    static float flushDenormal (float value) { return value > -1.0e-20f && value < 1.0e-20f ? 0.0f : value; }

    // A float's bits turned so that the sign comes last: keys order values by magnitude, a key is
    // below the key of a positive level exactly when the value is smaller than the level in
    // magnitude, only +0 has the key 0, and NaN is above everything.
    static uint32_t magnitudeKey (float value)
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return (bits << 1) | (bits >> 31);
    }

    std::array<Voice, numVoices> voices;
    std::array<float, sineTableSize + 1> sineTable {};

    std::vector<float> chorusLeft, chorusRight;
    int chorusWrite = 0;
    std::vector<float> delayLeft, delayRight;
    int delayWrite = 0;
    std::array<DelayLine, numReverbLines> reverbLines;
    DelayLine diffuserLeft1, diffuserLeft2, diffuserRight1, diffuserRight2;
    std::array<float, numReverbLines> reverbDamping {};
    std::array<float, numReverbLines> reverbFeedback {};

    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    double lfoPhase = 0.0, chorusPhase = 0.0;
    double lfoIncrement = 0.0, chorusIncrement = 0.0;
    PhaseRun lfoRun, chorusRun; // what moving the phases found out last, to move them faster; no part of the sound

    float smoothTone = 0.0f, smoothColour = 0.0f, smoothChorus = 0.0f, smoothDelay = 0.0f, smoothReverb = 0.0f,
          smoothBassLevel = 0.0f, smoothGain = 0.0f, smoothDelayTime = 0.0f;

    float smoothingCoefficient = 0.0f, dcCoefficient = 0.0f, pluckDecay = 0.0f, brightnessDecay = 0.0f,
          bodyDecay = 0.0f, declickDecay = 0.0f, delayToneCoefficient = 0.0f;

    std::array<float, 2> delayLowpass {}, delayDcTrack {}, dcInput {}, dcOutput {};

    int engine = 0, previousEngine = 0;
    float crossfade = 1.0f;

    uint32_t randomState = 1885238433u;

    bool smoothingReady = false;
    bool prepared = false;

    Shortcuts shortcuts;

    // Render works through its samples in chunks: the smoothed settings of each sample are
    // worked out first, then the voices run through the whole chunk, four, eight or sixteen
    // side by side, then the voices' outputs are mixed in pool order and sent through the effects.
    // The types below are public for render's loops compiled per instruction set
    // (SynthPaths.h); the chunk itself is private scratch.
    static constexpr int chunkSize = 128;
    static constexpr int tailChunkSize = 64; // while no voice sounds
    static constexpr int maxLanes = 16;

    struct Chunk
    {
        // The arrays the effects read have room past the end for a last block of lanes.
        using Samples = std::array<float, chunkSize + maxLanes>;

        int length = 0;
        std::array<float, chunkSize> lfo, tone, colour, bassLevel, crossfade, gain;
        // "Velvet"'s pulse width, pulse mean and shares of its mix, the same for every voice.
        std::array<double, chunkSize> pulseWidth;
        std::array<float, chunkSize> pulseMean, sawShare, pulseShare;
        Samples chorus, delay, reverb, delayTime;
        Samples mixLeft, mixRight;
        std::array<int, numVoices> voiceLength;
        std::array<std::array<float, chunkSize>, numVoices> voiceLeft, voiceRight;

        // Where a group of voices keeps its values at each sample (SynthVoiceLanes.h), room for
        // the widest lanes: too much for the audio thread's stack.
        static constexpr size_t laneValuesPerSample = 2 * 2 + 7; // two double values and seven float ones
        alignas (64) std::array<std::byte, chunkSize * laneValuesPerSample * maxLanes * sizeof (float)> laneTrack;
    };

    // Voices rendered side by side, one per lane, in pool order: chord voices or bass voices.
    struct VoiceGroup
    {
        std::array<int, maxLanes> indices {};
        int count = 0;
    };

    // The effect buffers, in the order their zero runs are counted; each pair shares a count.
    enum EffectBuffer : size_t
    {
        chorusPair,
        delayPair,
        diffuserLeft1Buffer,
        diffuserLeft2Buffer,
        diffuserRight1Buffer,
        diffuserRight2Buffer,
        firstReverbLine,
        numEffectBuffers = firstReverbLine + numReverbLines
    };

    // For each effect buffer, the largest magnitudeKey of the values written into it.
    using EffectWrites = std::array<uint32_t, numEffectBuffers>;

    // As many zeros have been written into the buffer in a row as it is long, counting what the
    // current chunk has written so far: every read of it gives exactly 0.
    bool holdsOnlyZeros (EffectBuffer buffer) const;

    // Per-render-call envelope factors: each takes a level to 0.001 of its start in its time.
    struct EnvelopeFactors
    {
        float attack, release, bassRelease, fastRelease;
    };

private:
    // The settings of one render call, sanitised: the targets the smoothed values glide to.
    struct Targets
    {
        int engine;
        float tone, colour, chorus, delay, reverb, bassLevel, gain, delayTime;
        EnvelopeFactors factors;
    };

    // The gain and the envelope factors cost a power and four exponentials; hosts send the same
    // settings block after block, so they are kept with the values they came from.
    struct CostlyTargets
    {
        float volume = 0.0f, attack = 0.0f, release = 0.0f;
        double sampleRate = 0.0;
        float gain = 0.0f;
        EnvelopeFactors factors {};
    };

    Targets readTargets (const SoundSettings& settings);
    void smoothTowards (const Targets& targets, int samples, bool intoChunk);
    void stepCrossfade();
    void fillChunkSettings (const Targets& targets, bool voicesSound);
    void writeChunkOutput (float* left, float* right, bool mono);
    void passSilence (int samples, const Targets& targets);
    void measureEffectBuffers();
    void countRuns (int samples);

    // How many of the latest writes into a buffer its reads can reach while the delay time stays
    // at or below `longestDelayTime`: the taps of the delay reach back about one delay time, every
    // other buffer as far as it is long.
    uint64_t delayReach (float longestDelayTime) const;
    uint64_t reach (size_t buffer, float longestDelayTime) const;
    bool silentWithDelayTime (float longestDelayTime) const;
    bool tailInaudible (float longestDelayTime) const;
    void endTail();

    double nextRandom();
    int chooseVoice() const;
    void clearEffects();

    Chunk chunk {}; // scratch for render, kept here to spare the audio thread's stack
    // The chunk's settings were at rest at these values from its start and fill all of it.
    bool chunkSettled = false;
    std::array<float, 8> chunkSettledValues {};
    CostlyTargets costlyTargets;

    // For each effect buffer: the largest key of the values written since the last count, and how
    // many zeros and how many inaudible values have been written in a row. A buffer holds only
    // zeros once its zero run reaches its size. The output keeps a run of inaudible samples too.
    EffectWrites writtenPeaks {};
    std::array<uint64_t, numEffectBuffers> zeroRuns {}, quietRuns {};
    uint64_t quietOutputRun = 0;
    std::array<uint64_t, numEffectBuffers> effectSizes {}; // as prepare sized them
};

} // namespace nuvel
