#pragma once

// A pattern: the rhythm a player writes, one step after another, that plays every chord while the
// pattern switch is on, in place of the performance mode's own schedule. Each step is a rest, a
// tie (the notes before go on sounding through it) or a hit: which notes of the chord, an octave
// move, a velocity, a gate, a strum and a ratchet. A plain record of fixed size, so the audio
// thread can read it as it is. What the audio thread reads of it, it reads through the helpers
// that keep each field within its range, so that no pattern, however made, can stall a step.

#include "performer/StepGrid.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace nuvel
{
struct PatternStep
{
    static constexpr int maxNotes = 16;
    // The ranges of the fields below.
    static constexpr int minOctave = -2, maxOctave = 2;
    static constexpr int minVelocity = 1, maxVelocity = 200;
    static constexpr double minGate = 0.05, maxGate = 1.0;
    static constexpr int minRatchet = 1, maxRatchet = 4;

    enum class Kind : uint8_t { hit, rest, tie };
    enum class Strum : uint8_t { none, up, down };

    Kind kind = Kind::hit;
    // Chord tones by index, 1 the lowest; an index past the chord's size continues an octave up.
    // No indices (count 0) plays the whole chord.
    std::array<uint8_t, maxNotes> notes {};
    int count = 0;
    int octave = 0;       // minOctave..maxOctave
    int velocity = 100;   // percent of the velocity played, minVelocity..maxVelocity (the result kept within 1..127)
    float gate = 0.5f;    // share of the step's own length, minGate..maxGate
    Strum strum = Strum::none;
    int ratchet = 1;      // even repeats inside the step, minRatchet..maxRatchet

    /** The gate as a share of the step, within minGate..maxGate (half a step for a gate that is no number). */
    double gateShare() const noexcept { return gate == gate ? std::clamp ((double) gate, minGate, maxGate) : 0.5; }

    bool operator== (const PatternStep& other) const noexcept
    {
        return kind == other.kind && notes == other.notes && count == other.count && octave == other.octave
            && velocity == other.velocity && gate == other.gate && strum == other.strum && ratchet == other.ratchet;
    }
    bool operator!= (const PatternStep& other) const noexcept { return ! (*this == other); }
};

struct Pattern
{
    static constexpr int maxSteps = 32;
    static constexpr int minSwing = 50, maxSwing = 75;

    // Step lengths: 1/4, 1/8, 1/8 triplet, 1/16, 1/16 triplet, 1/32, dotted 1/8, dotted 1/16.
    enum class Rate : uint8_t { quarter, eighth, eighthTriplet, sixteenth, sixteenthTriplet, thirtySecond, dottedEighth, dottedSixteenth };
    static constexpr int rateCount = 8;
    // Where step 1 falls: at each new chord, or on the host's bars (step j at song grid point j).
    enum class Start : uint8_t { chord, bar };

    Rate rate = Rate::sixteenth;
    int swing = minSwing; // minSwing..maxSwing: the share of each pair of steps its first step lasts, in percent
    Start start = Start::chord;
    int length = 1; // 1..maxSteps
    std::array<PatternStep, maxSteps> steps {};

    /** A step's length in quarter notes, before swing. */
    static constexpr double beatsOf (Rate rate) noexcept
    {
        constexpr std::array<double, rateCount> beats { 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125, 0.75, 0.375 };
        return beats[std::min ((size_t) rate, beats.size() - 1)];
    }

    /** The share of each pair of steps its first lasts: 0.5 (straight) to 0.75. */
    double swingShare() const noexcept { return std::clamp (swing, minSwing, maxSwing) / 100.0; }

    /** Where the steps fall in the host's song. */
    StepGrid grid() const noexcept { return { beatsOf (rate), swingShare() }; }

    /** The steps played, 1..maxSteps. */
    int stepCount() const noexcept { return std::clamp (length, 1, maxSteps); }

    bool operator== (const Pattern& other) const noexcept
    {
        return rate == other.rate && swing == other.swing && start == other.start && length == other.length && steps == other.steps;
    }
    bool operator!= (const Pattern& other) const noexcept { return ! (*this == other); }
};
} // namespace nuvel
