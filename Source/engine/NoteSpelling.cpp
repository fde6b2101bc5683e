#include "engine/NoteSpelling.h"

#include "engine/Scales.h"

#include <cstdlib>

namespace nuvel
{
namespace
{

constexpr int letterCount = 7;

// The natural pitch class of each letter, C to B.
constexpr std::array<int, letterCount> naturals { 0, 2, 4, 5, 7, 9, 11 };

// Every letter with every accidental from a double flat to a double sharp.
constexpr std::array<std::array<const char*, 5>, letterCount> texts { {
    { "Cbb", "Cb", "C", "C#", "C##" },
    { "Dbb", "Db", "D", "D#", "D##" },
    { "Ebb", "Eb", "E", "E#", "E##" },
    { "Fbb", "Fb", "F", "F#", "F##" },
    { "Gbb", "Gb", "G", "G#", "G##" },
    { "Abb", "Ab", "A", "A#", "A##" },
    { "Bbb", "Bb", "B", "B#", "B##" },
} };

// How many letters above the tonic's a note outside the scale is written, by its semitones above
// the tonic: #1, 2, b3 or 3, 3, 4, #4, 5, b6, 6, b7, 7; over a minor third the minor second is b2.
constexpr std::array<int, 12> chromaticLetterSteps { 0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6 };

// The letter of a white key, or -1 for a black one.
int naturalLetterOf (int pitchClass)
{
    for (int letter = 0; letter < letterCount; ++letter)
        if (naturals[(size_t) letter] == pitchClass)
            return letter;

    return -1;
}

// The accidental that writes pitchClass with letter, from -6 to 5 semitones.
int accidentalFor (int pitchClass, int letter)
{
    const int offset = pitchClassOf (pitchClass - naturals[(size_t) letter]);
    return offset > 6 ? offset - 12 : offset;
}

using Written = NoteSpelling::Written;

Written writtenAs (int letter, int accidental)
{
    return { (int8_t) letter, (int8_t) accidental };
}

// The ways of writing a pitch class with at most one accidental: a white key natural, a black one
// as the letter below raised or the letter above lowered.
Written natural (int pitchClass) { return writtenAs (naturalLetterOf (pitchClass), 0); }
Written sharp (int pitchClass)   { return writtenAs (naturalLetterOf (pitchClassOf (pitchClass - 1)), 1); }
Written flat (int pitchClass)    { return writtenAs (naturalLetterOf (pitchClassOf (pitchClass + 1)), -1); }

// The fixed names, as the key menu and the host name the keys first: C# and F# sharp, Eb, Ab
// and Bb flat.
Written fixedName (int pitchClass)
{
    if (naturalLetterOf (pitchClass) >= 0)
        return natural (pitchClass);

    return pitchClass == 1 || pitchClass == 6 ? sharp (pitchClass) : flat (pitchClass);
}

// The accidentals of a scale on a tonic written so, counted by their sign: the sharps less the
// flats, double ones twice; and all of them.
struct Signature
{
    int sign = 0;
    int count = 0;
};

Signature signatureOf (int scale, int tonic, const Written& tonicName)
{
    Signature signature;

    for (int degree = 0; degree < degreeCount; ++degree)
    {
        const int accidental = accidentalFor (tonic + scaleSteps[(size_t) scale][(size_t) degree], (tonicName.letter + degree) % letterCount);
        signature.sign += accidental;
        signature.count += std::abs (accidental);
    }

    return signature;
}

// The harmonic and melodic minor are written with the signature of their natural minor.
int signatureScaleOf (int scale)
{
    return scale == harmonicMinorScale || scale == melodicMinorScale ? naturalMinorScale : scale;
}

// Of a black key's two names, the one whose signature holds fewer accidentals; on a tie the fixed one.
Written tonicNameOf (int scale, int tonic)
{
    if (naturalLetterOf (tonic) >= 0)
        return natural (tonic);

    const int signatureScale = signatureScaleOf (scale);
    const int sharps = signatureOf (signatureScale, tonic, sharp (tonic)).count;
    const int flats = signatureOf (signatureScale, tonic, flat (tonic)).count;

    if (sharps == flats)
        return fixedName (tonic);

    return sharps < flats ? sharp (tonic) : flat (tonic);
}

// A black key written as the signature leans: sharp, flat, or the fixed name where it leans neither way.
Written nameByLeaning (int pitchClass, int leaning)
{
    if (naturalLetterOf (pitchClass) >= 0)
        return natural (pitchClass);

    return leaning > 0 ? sharp (pitchClass) : leaning < 0 ? flat (pitchClass) : fixedName (pitchClass);
}

bool hasMinorThird (int scale)
{
    return scaleSteps[(size_t) scale][2] == 3;
}

// The minor scales a whole tone below their tonic that take the raised seventh as their leading
// tone: the minor key and Dorian (as the harmonic and melodic minor have it in the scale).
bool takesALeadingTone (int scale)
{
    return scale == naturalMinorScale || scale == dorianScale;
}

} // namespace

NoteSpelling::NoteSpelling() noexcept
{
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
        written[(size_t) pitchClass] = fixedName (pitchClass);
}

NoteSpelling NoteSpelling::of (int keyMode, int key, int scaleChoice) noexcept
{
    NoteSpelling spelling;
    const int tonic = pitchClassOf (key);

    // Outside a key mode only the leaning of the key's major signature counts.
    if (keyMode <= 0)
    {
        const int leaning = signatureOf (majorScale, tonic, tonicNameOf (majorScale, tonic)).sign;
        spelling.fixed = leaning == 0;

        for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
            spelling.written[(size_t) pitchClass] = nameByLeaning (pitchClass, leaning);

        return spelling;
    }

    const int scale = scaleOf (keyMode, scaleChoice);
    const auto tonicName = tonicNameOf (scale, tonic);
    const int leaning = signatureOf (signatureScaleOf (scale), tonic, tonicName).sign;
    spelling.fixed = false;

    std::array<bool, 12> inScale {};
    for (int degree = 0; degree < degreeCount; ++degree)
    {
        const int pitchClass = pitchClassOf (tonic + scaleSteps[(size_t) scale][(size_t) degree]);
        const int letter = (tonicName.letter + degree) % letterCount;
        const int accidental = accidentalFor (pitchClass, letter);
        spelling.written[(size_t) pitchClass] = std::abs (accidental) <= 2 ? writtenAs (letter, accidental) : nameByLeaning (pitchClass, leaning);
        inScale[(size_t) pitchClass] = true;
    }

    for (int interval = 1; interval < 12; ++interval)
    {
        const int pitchClass = pitchClassOf (tonic + interval);
        if (inScale[(size_t) pitchClass])
            continue;

        const int steps = interval == 1 && hasMinorThird (scale) ? 1 : chromaticLetterSteps[(size_t) interval];
        const int letter = (tonicName.letter + steps) % letterCount;
        const int accidental = accidentalFor (pitchClass, letter);
        const bool leadingTone = interval == 11 && takesALeadingTone (scale) && std::abs (accidental) <= 2;
        const bool black = naturalLetterOf (pitchClass) < 0;

        spelling.written[(size_t) pitchClass] = leadingTone || (black && std::abs (accidental) == 1) ? writtenAs (letter, accidental)
                                                                                                : nameByLeaning (pitchClass, leaning);
    }

    return spelling;
}

const char* NoteSpelling::name (int pitchClass) const noexcept
{
    const auto& note = written[(size_t) pitchClassOf (pitchClass)];
    return texts[(size_t) note.letter][(size_t) (note.accidental + 2)];
}

const char* NoteSpelling::nameAbove (int pitchClass, int lower, int letterSteps) const noexcept
{
    pitchClass = pitchClassOf (pitchClass);

    if (letterSteps < 0)
        return name (pitchClass);

    const int letter = (written[(size_t) pitchClassOf (lower)].letter + letterSteps) % letterCount;
    const int accidental = accidentalFor (pitchClass, letter);
    const auto& own = written[(size_t) pitchClass];
    const bool asTheKeyWritesIt = own.letter == letter && own.accidental == accidental;
    const bool fits = fixed ? naturalLetterOf (pitchClass) < 0 && std::abs (accidental) == 1
                            : std::abs (accidental) <= 1 || asTheKeyWritesIt;

    return fits ? texts[(size_t) letter][(size_t) (accidental + 2)] : name (pitchClass);
}

std::string NoteSpelling::noteName (int note) const
{
    // The octave of the letter: B# is written in the octave below its C, Cb in the one above its B.
    const int letterNote = note - written[(size_t) pitchClassOf (note)].accidental;
    const int octave = (letterNote >= 0 ? letterNote / 12 : (letterNote - 11) / 12) - 1;
    return name (note) + std::to_string (octave);
}

} // namespace nuvel
