#include "chords/FactoryPatterns.h"

#include "performer/PatternBuilder.h"

#include <initializer_list>

namespace
{
using nuvel::Pattern;
using nuvel::PatternStep;
using patternBuilder::Hit;
using patternBuilder::hit;
using patternBuilder::rest;
using patternBuilder::tie;
using Rate = Pattern::Rate;
using Start = Pattern::Start;

constexpr auto fromLowest = PatternStep::Strum::up;
constexpr auto fromHighest = PatternStep::Strum::down;

/** A chord tone alone: index 1 the lowest, an octave move. */
Hit tone (int index, int octave = 0) { return hit().tones ({ index }).octave (octave); }

NamedPattern patternOf (const char* name, Rate rate, int swing, Start start, std::initializer_list<PatternStep> steps)
{
    return { name, patternBuilder::patternOf (rate, steps, swing, start) };
}

// "Up" strums from the lowest note as a guitarist's down stroke does, "down" from the highest as
// an up stroke does. A pattern that must meet the bar starts on the host's grid ("bar"); a
// figure that unfolds each chord from its root starts with the chord.
std::vector<NamedPattern> compose()
{
    return {
        // The strum of a thousand pop songs, down, down-up, up-down-up in eighths: down strokes
        // on 1, 2 and 4, up strokes lighter on the "ands"; the hand passes the strings on 1-and
        // and on 3, so the chord rings through them. Beat one the loudest.
        patternOf ("Pop strum", Rate::eighth, 50, Start::bar,
                   { hit().velocity (120).gate (0.9f).strum (fromLowest), tie (0.9f),
                     hit().velocity (100).gate (0.9f).strum (fromLowest), hit().velocity (80).gate (0.9f).strum (fromHighest),
                     tie (0.9f), hit().velocity (85).gate (0.9f).strum (fromHighest),
                     hit().velocity (105).gate (0.9f).strum (fromLowest), hit().velocity (80).gate (0.9f).strum (fromHighest) }),

        // The pianist's left hand in a ballad: root, fifth, octave, tenth, up to the twelfth and
        // back, in legato eighths that each chord unfolds from its root; the root leans.
        patternOf ("Ballad arpeggio", Rate::eighth, 50, Start::chord,
                   { tone (1).velocity (100).gate (1.0f), tone (3).velocity (80).gate (1.0f), tone (1, 1).velocity (85).gate (1.0f),
                     tone (2, 1).velocity (85).gate (1.0f), tone (3, 1).velocity (90).gate (1.0f), tone (2, 1).velocity (80).gate (1.0f),
                     tone (1, 1).velocity (80).gate (1.0f), tone (3).velocity (75).gate (1.0f) }),

        // The Classical accompaniment: low, high, middle, high on root, fifth and third, in even
        // sixteenths an octave down; the low note of each group a little heavier.
        patternOf ("Alberti bass", Rate::sixteenth, 50, Start::chord,
                   { tone (1, -1).velocity (95).gate (0.8f), tone (3, -1).velocity (70).gate (0.8f), tone (2, -1).velocity (75).gate (0.8f),
                     tone (3, -1).velocity (70).gate (0.8f) }),

        // The skank: short, dry chops of the upper chord tones on every off-beat eighth, nothing
        // on the beat (the bass and the drums own it); the last chop doubled into the next bar.
        patternOf ("Reggae skank", Rate::eighth, 50, Start::bar,
                   { rest(), hit().tones ({ 2, 3, 4 }).gate (0.3f), rest(), hit().tones ({ 2, 3, 4 }).gate (0.3f), rest(),
                     hit().tones ({ 2, 3, 4 }).gate (0.3f), rest(), hit().tones ({ 2, 3, 4 }).velocity (90).gate (0.6f).ratchet (2) }),

        // The organ or piano stab between the four-on-the-floor kicks: the whole chord, short and
        // loud, on every "and", straight.
        patternOf ("House off-beat stabs", Rate::eighth, 50, Start::bar, { rest(), hit().velocity (110).gate (0.45f) }),

        // Oom-pah-pah in three quarters: the root low and long on one, the upper chord short and
        // lighter on two and three.
        patternOf ("Waltz", Rate::quarter, 50, Start::bar,
                   { tone (1, -1).velocity (110).gate (0.9f), hit().tones ({ 2, 3, 4 }).velocity (75).gate (0.45f),
                     hit().tones ({ 2, 3, 4 }).velocity (70).gate (0.45f) }),

        // The guitarist's fingers over two bars of straight eighths on the bossa clave (1, the
        // "and" of 2 and 4 of the first bar, 2 and the "and" of 3 of the second), soft upper
        // chord tones; the thumb's bass is Nuvel's own bass note.
        patternOf ("Bossa comp", Rate::eighth, 50, Start::bar,
                   { hit().tones ({ 2, 3, 4 }).velocity (95).gate (0.9f), rest(), rest(), hit().tones ({ 2, 3, 4 }).velocity (85).gate (0.9f),
                     rest(), rest(), hit().tones ({ 2, 3, 4 }).velocity (85).gate (0.9f), rest(), rest(), rest(),
                     hit().tones ({ 2, 3, 4 }).velocity (90).gate (0.9f), rest(), rest(), hit().tones ({ 2, 3, 4 }).velocity (85).gate (0.9f),
                     rest(), rest() }),

        // A held pad chopped by a sixteenth gate, x.xx.xx.x.xx.x.x over the bar, straight, the
        // first of each half bar accented.
        patternOf ("Trance gate", Rate::sixteenth, 50, Start::bar,
                   { hit().velocity (115).gate (0.6f), rest(), hit().velocity (95).gate (0.6f), hit().velocity (95).gate (0.6f),
                     rest(), hit().velocity (95).gate (0.6f), hit().velocity (95).gate (0.6f), rest(),
                     hit().velocity (115).gate (0.6f), rest(), hit().velocity (95).gate (0.6f), hit().velocity (95).gate (0.6f),
                     rest(), hit().velocity (95).gate (0.6f), rest(), hit().velocity (95).gate (0.6f) }),

        // The rhythm guitarist's sixteenths, lightly swung: the hand never stops (down strokes on
        // the even sixteenths, up strokes on the odd), most strokes muted scratches; the accents
        // ring short on 1, the "a" of 1, the "and" of 2, the "and" of 3 and beat 4's "and",
        // and the hand misses the strings on three of the sixteenths.
        patternOf ("Funk sixteenths", Rate::sixteenth, 55, Start::bar,
                   { hit().tones ({ 2, 3, 4 }).velocity (115).gate (0.35f).strum (fromLowest), hit().tones ({ 2, 3, 4 }).velocity (35).gate (0.15f), rest(),
                     hit().tones ({ 2, 3, 4 }).velocity (110).gate (0.35f).strum (fromHighest), hit().tones ({ 2, 3, 4 }).velocity (35).gate (0.15f),
                     hit().tones ({ 2, 3, 4 }).velocity (35).gate (0.15f), hit().tones ({ 2, 3, 4 }).velocity (115).gate (0.35f).strum (fromLowest), rest(),
                     hit().tones ({ 2, 3, 4 }).velocity (35).gate (0.15f), hit().tones ({ 2, 3, 4 }).velocity (35).gate (0.15f),
                     hit().tones ({ 2, 3, 4 }).velocity (110).gate (0.35f).strum (fromLowest), hit().tones ({ 2, 3, 4 }).velocity (35).gate (0.15f), rest(),
                     hit().tones ({ 2, 3, 4 }).velocity (35).gate (0.15f), hit().tones ({ 2, 3, 4 }).velocity (115).gate (0.35f).strum (fromLowest),
                     hit().tones ({ 2, 3, 4 }).velocity (35).gate (0.15f) }),

        // Two groups of three eighths, rising from the root to the tenth and turning back, each
        // chord from its root; the weight on 1 and 4 as 6/8 has it.
        patternOf ("Broken chords in 6/8", Rate::eighth, 50, Start::chord,
                   { tone (1).velocity (105).gate (0.95f), tone (3).velocity (75).gate (0.95f), tone (1, 1).velocity (80).gate (0.95f),
                     tone (2, 1).velocity (90).gate (0.95f), tone (1, 1).velocity (75).gate (0.95f), tone (3).velocity (75).gate (0.95f) }),

        // The church pianist's shuffle in eighth triplets: each beat a long chord over two
        // triplets and a light pickup of the upper tones on the third; 2 and 4, where the
        // congregation claps, the strongest.
        patternOf ("Gospel shuffle", Rate::eighthTriplet, 50, Start::bar,
                   { hit().velocity (100).gate (1.0f), tie (0.9f), hit().tones ({ 2, 3, 4 }).velocity (70).gate (0.6f),
                     hit().velocity (115).gate (1.0f), tie (0.9f), hit().tones ({ 2, 3, 4 }).velocity (70).gate (0.6f),
                     hit().velocity (100).gate (1.0f), tie (0.9f), hit().tones ({ 2, 3, 4 }).velocity (70).gate (0.6f),
                     hit().velocity (115).gate (1.0f), tie (0.9f), hit().tones ({ 2, 3, 4 }).velocity (70).gate (0.6f) }),

        // Root, third and fifth climbing two octaves in legato sixteenths for a slow song, the top
        // held a sixteenth, down again to the root, held to the end of the bar. Octave moves
        // rather than higher indices, so a seventh chord climbs the same triad.
        patternOf ("Slow arpeggio over two octaves", Rate::sixteenth, 50, Start::chord,
                   { tone (1).velocity (100).gate (1.0f), tone (2).velocity (80).gate (1.0f), tone (3).velocity (80).gate (1.0f),
                     tone (1, 1).velocity (85).gate (1.0f), tone (2, 1).velocity (85).gate (1.0f), tone (3, 1).velocity (90).gate (1.0f),
                     tone (1, 2).velocity (95).gate (1.0f), tie (1.0f), tone (3, 1).velocity (85).gate (1.0f), tone (2, 1).velocity (80).gate (1.0f),
                     tone (1, 1).velocity (80).gate (1.0f), tone (3).velocity (75).gate (1.0f), tone (2).velocity (75).gate (1.0f),
                     tone (1).velocity (90).gate (1.0f), tie (1.0f), tie (0.9f) }),

        // The tresillo, 3 + 3 + 2 eighths: the rhythm under Latin music and many a pop chorus,
        // each chord held until the next push.
        patternOf ("Tresillo", Rate::eighth, 50, Start::bar,
                   { hit().velocity (110).gate (1.0f), tie (1.0f), tie (0.9f), hit().velocity (95).gate (1.0f), tie (1.0f), tie (0.9f),
                     hit().velocity (100).gate (1.0f), tie (0.8f) }),

        // A dance build-up: a bar of sixteenths whose repeats double, triple and quadruple beat by
        // beat while the level climbs, to lead into the drop.
        patternOf ("Build-up roll", Rate::sixteenth, 50, Start::bar,
                   { hit().velocity (50), hit().velocity (55), hit().velocity (60), hit().velocity (65),
                     hit().velocity (70).ratchet (2), hit().velocity (75).ratchet (2), hit().velocity (80).ratchet (2), hit().velocity (85).ratchet (2),
                     hit().velocity (90).ratchet (3), hit().velocity (95).ratchet (3), hit().velocity (100).ratchet (3), hit().velocity (105).ratchet (3),
                     hit().velocity (110).ratchet (4), hit().velocity (115).ratchet (4), hit().velocity (120).ratchet (4), hit().velocity (125).ratchet (4) }),
    };
}
} // namespace

const std::vector<NamedPattern>& factoryPatterns()
{
    static const std::vector<NamedPattern> patterns = compose();
    return patterns;
}
