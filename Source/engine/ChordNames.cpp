#include "engine/ChordNames.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <optional>
#include <vector>

namespace nuvel
{
namespace
{

using PitchSet = std::bitset<12>;

const PitchSet powerChord { 0b10000001 }; // the root and the fifth

struct Interval
{
    const char* name;
    int letterSteps; // how many letters the upper note lies above the lower one
};

// By size in semitones. The tritone is spelled as the fourth it is above C (C-F#).
constexpr std::array<Interval, 12> intervals { {
    { "unison", 0 }, { "min 2nd", 1 }, { "maj 2nd", 1 }, { "min 3rd", 2 }, { "maj 3rd", 2 }, { "4th", 3 },
    { "tritone", 3 }, { "5th", 4 }, { "min 6th", 5 }, { "maj 6th", 5 }, { "min 7th", 6 }, { "maj 7th", 6 },
} };

constexpr std::array<const char*, 7> numerals { "I", "II", "III", "IV", "V", "VI", "VII" };

enum class Third { major, minor, sus4, sus2, none };
enum class Fifth { perfect, flat, sharp, missing };
enum class Seventh { none, minor, major, diminished };

// In the order they are written.
enum Tension { flatNine, nine, sharpNine, eleven, sharpEleven, flatThirteen, thirteen, tensionCount };
constexpr std::array<const char*, tensionCount> tensionFigures { "b9", "9", "#9", "11", "#11", "b13", "13" };

// What each note of a chord is, over one root.
struct Reading
{
    Third third = Third::none;
    Fifth fifth = Fifth::missing;
    Seventh seventh = Seventh::none;
    bool sixth = false; // a sixth with no seventh; with a seventh it is the thirteenth
    std::bitset<tensionCount> tensions;
};

// What a note of the chord in the bass costs, and how many letters above the root's it is
// written. A tension has neither: it is written as its pitch class is, and a chord named from its
// notes never has one in the bass. A second inversion costs more than a first.
enum Role { rootRole, thirdRole, sus4Role, sus2Role, fifthRole, sixthRole, seventhRole, tensionRole, roleCount };

struct RoleSpelling
{
    int bassCost;
    int letterSteps;
};

constexpr std::array<RoleSpelling, roleCount> roles { {
    { 0, 0 },   // root
    { 15, 2 },  // third
    { 15, 3 },  // sus4
    { 15, 1 },  // sus2
    { 20, 4 },  // fifth, perfect or not
    { 20, 5 },  // sixth
    { 20, 6 },  // seventh, the diminished one too
    { -1, -1 }, // tension
} };

// How unusual each part of a reading is, in tenths, so that nameOfNotes can take the most usual
// reading of a chord: the weights make C E G A a C6 but A C E G an Am7, and rank Cm11 over
// F13sus4/C and Ebmaj7#11/Bb over Gm(add9,b13)/Bb.
constexpr int sus4Cost = 15;
constexpr int sus2Cost = 20;
constexpr int sixthOverSusCost = 20;
constexpr int missingFifthCost = 10;
constexpr int shellCost = 5; // the fifth of a plain seventh chord, which shell voicings leave out
constexpr int diminishedFifthCost = 5;
constexpr int augmentedFifthCost = 15;
constexpr int alteredFifthCost = 30; // b5 over a major third
constexpr int seventhCost = 5;
constexpr int diminishedSeventhCost = 10;
constexpr int minorMajorSeventhCost = 5;
constexpr int sixthCost = 12; // above a seventh, so C E G A is C6 and A C E G is Am7
constexpr int naturalTensionCost = 20;
constexpr int alteredTensionCost = 30;
constexpr int elevenOverMajorThirdCost = 10; // it clashes with the third
constexpr int thirteenWithoutNineCost = 5;
constexpr int foreignBassCost = 30; // a bass that is not in the plain chord above it

PitchSet pitchClassesOf (const std::vector<int>& notes)
{
    PitchSet set;

    for (const int note : notes)
        set.set ((size_t) pitchClassOf (note));

    return set;
}

// The set seen from root: bit i is the note i semitones above it.
PitchSet above (const PitchSet& set, int root)
{
    PitchSet relative;

    for (int i = 0; i < 12; ++i)
        relative[(size_t) i] = set[(size_t) pitchClassOf (root + i)];

    return relative;
}

bool isMinor (const Reading& r)      { return r.third == Third::minor; }
bool isSus (const Reading& r)        { return r.third == Third::sus4 || r.third == Third::sus2; }
bool isDiminished (const Reading& r) { return isMinor (r) && r.fifth == Fifth::flat; }
bool isAugmented (const Reading& r)  { return r.third == Third::major && r.fifth == Fifth::sharp; }
bool isPowerChord (const Reading& r) { return r.third == Third::none; }
bool hasSeventh (const Reading& r)   { return r.seventh != Seventh::none; }

// Reads set (seen from its root, which counts as sounding) as a chord, or returns nothing when
// it has no usual name over that root. Named are the power chord and chords with a third, or a
// sus tone held by a perfect fifth (a sus4 also by a minor seventh), whose tensions are usual
// over their kind of chord: b9 over a dominant seventh or a sus chord, #9 over a dominant
// seventh, #11 over a major third, b13 over a perfect fifth with a dominant seventh or a minor
// third, 11 over a major third only added to a triad or above the 9 of a dominant seventh, other
// 9, 11 and 13 anywhere; never both sevenths, a tone both natural and altered, or anything more
// on a diminished seventh. A chord whose root is known, as the chord builder's are, is read with
// any tension at all (onlyUsual false): there the question is how to write it, not which root
// gives it its most usual name.
std::optional<Reading> read (PitchSet set, bool onlyUsual)
{
    set.set (0);
    const auto has = [&set] (int interval) { return set[(size_t) interval]; };
    Reading r;

    if (set == powerChord)
    {
        r.fifth = Fifth::perfect;
        return r;
    }

    if (has (4))      r.third = Third::major;
    else if (has (3)) r.third = Third::minor;
    else if (has (5)) r.third = Third::sus4;
    else if (has (2)) r.third = Third::sus2;
    else              return std::nullopt;

    // With no perfect fifth, a minor sixth over a major third is the augmented fifth and a tritone
    // otherwise the diminished one; any other minor sixth is the flat thirteenth, any other
    // tritone the sharp eleventh, and a fifth that is missing is simply not named.
    if (has (7))                                      r.fifth = Fifth::perfect;
    else if (r.third == Third::major && has (8))      r.fifth = Fifth::sharp;
    else if (has (6))                                 r.fifth = Fifth::flat;

    if (has (10))      r.seventh = Seventh::minor;
    else if (has (11)) r.seventh = Seventh::major;
    else if (r.third == Third::minor && r.fifth == Fifth::flat && has (9))
        r.seventh = Seventh::diminished;

    r.sixth = has (9) && r.seventh == Seventh::none;

    r.tensions[flatNine] = has (1);
    r.tensions[nine] = has (2) && r.third != Third::sus2;
    r.tensions[sharpNine] = has (3) && r.third == Third::major;
    r.tensions[eleven] = has (5) && r.third != Third::sus4;
    r.tensions[sharpEleven] = has (6) && r.fifth != Fifth::flat;
    r.tensions[flatThirteen] = has (8) && r.fifth != Fifth::sharp;
    r.tensions[thirteen] = has (9) && (r.seventh == Seventh::minor || r.seventh == Seventh::major);

    const bool dominant = r.seventh == Seventh::minor && r.third != Third::minor;
    const bool naturalNine = r.tensions[nine] || r.third == Third::sus2;
    const bool naturalEleven = r.tensions[eleven] || r.third == Third::sus4;

    const bool usual = (! r.tensions[flatNine] || dominant || isSus (r))
                    && (! r.tensions[sharpNine] || dominant)
                    && (! r.tensions[sharpEleven] || r.third == Third::major)
                    && (! r.tensions[flatThirteen] || (r.fifth == Fifth::perfect && (dominant || r.third == Third::minor)))
                    && (! r.tensions[eleven] || r.third != Third::major || r.seventh == Seventh::none || (dominant && r.tensions[nine]));

    const bool held = ! isSus (r) || r.fifth == Fifth::perfect
                   || (r.third == Third::sus4 && r.fifth == Fifth::missing && r.seventh == Seventh::minor);

    if ((onlyUsual && ! usual) || ! held || (has (10) && has (11))
        || (naturalNine && (r.tensions[flatNine] || r.tensions[sharpNine]))
        || (naturalEleven && r.tensions[sharpEleven])
        || ((r.sixth || r.tensions[thirteen]) && r.tensions[flatThirteen])
        || (r.seventh == Seventh::diminished && r.tensions.any()))
        return std::nullopt;

    return r;
}

// A flat fifth over a major third, or an augmented fifth under a seventh, is written as an
// alteration; in a diminished or augmented triad it is the quality.
bool hasAlteredFifth (const Reading& r)
{
    return (r.fifth == Fifth::flat && ! isMinor (r)) || (isAugmented (r) && hasSeventh (r));
}

// A plain triad, sixth or seventh chord with its fifth: what may stand over a bass that is not in it.
bool isPlain (const Reading& r)
{
    return r.tensions.none() && ! hasAlteredFifth (r) && r.fifth != Fifth::missing
        && (r.third == Third::major || r.third == Third::minor);
}

// The tones a reading needs beyond a plain chord: its tensions, a sus tone and an altered fifth.
int extraTones (const Reading& r)
{
    return (int) r.tensions.count() + (isSus (r) ? 1 : 0) + (hasAlteredFifth (r) ? 1 : 0);
}

int costOf (const Reading& r)
{
    int cost = r.third == Third::sus4 ? sus4Cost : r.third == Third::sus2 ? sus2Cost : 0;

    if (r.fifth == Fifth::missing)
        cost += hasSeventh (r) && r.tensions.none() ? shellCost : missingFifthCost;
    else if (r.fifth == Fifth::flat)
        cost += isMinor (r) ? diminishedFifthCost : alteredFifthCost;
    else if (r.fifth == Fifth::sharp)
        cost += augmentedFifthCost;

    cost += r.seventh == Seventh::diminished ? diminishedSeventhCost : hasSeventh (r) ? seventhCost : 0;
    cost += isMinor (r) && r.seventh == Seventh::major ? minorMajorSeventhCost : 0;
    cost += r.sixth ? sixthCost + (isSus (r) ? sixthOverSusCost : 0) : 0;

    for (const auto natural : { nine, eleven, thirteen })
        cost += r.tensions[natural] ? naturalTensionCost : 0;

    for (const auto altered : { flatNine, sharpNine, sharpEleven, flatThirteen })
        cost += r.tensions[altered] ? alteredTensionCost : 0;

    cost += r.third == Third::major && r.tensions[eleven] ? elevenOverMajorThirdCost : 0;
    return cost + (r.tensions[thirteen] && ! r.tensions[nine] ? thirteenWithoutNineCost : 0);
}

Role roleOf (const Reading& r, int interval)
{
    const auto isThird = (r.third == Third::major && interval == 4) || (r.third == Third::minor && interval == 3);
    const auto isFifth = (r.fifth == Fifth::perfect && interval == 7) || (r.fifth == Fifth::flat && interval == 6)
                      || (r.fifth == Fifth::sharp && interval == 8);
    const auto isSeventh = (r.seventh == Seventh::minor && interval == 10) || (r.seventh == Seventh::major && interval == 11)
                        || (r.seventh == Seventh::diminished && interval == 9);

    if (interval == 0)                                return rootRole;
    if (isThird)                                      return thirdRole;
    if (r.third == Third::sus4 && interval == 5)      return sus4Role;
    if (r.third == Third::sus2 && interval == 2)      return sus2Role;
    if (isFifth)                                      return fifthRole;
    if (r.sixth && interval == 9)                     return sixthRole;
    if (isSeventh)                                    return seventhRole;
    return tensionRole;
}

std::string spellAboveLowest (int pitchClass, int lowest, const NoteSpelling& spelling)
{
    return spelling.nameAbove (pitchClass, lowest, intervals[(size_t) pitchClassOf (pitchClass - lowest)].letterSteps);
}

// The pitch classes in the order they first sound from the lowest note up, written as the
// intervals they make with the lowest: "C-Db-D".
std::string listOf (const std::vector<int>& sorted, const NoteSpelling& spelling)
{
    const int lowest = pitchClassOf (sorted.front());
    PitchSet listed;
    std::string text;

    for (const int note : sorted)
    {
        const int pitchClass = pitchClassOf (note);

        if (listed[(size_t) pitchClass])
            continue;

        listed.set ((size_t) pitchClass);
        text += (text.empty() ? "" : "-") + spellAboveLowest (pitchClass, lowest, spelling);
    }

    return text;
}

std::string intervalName (const std::vector<int>& sorted, const PitchSet& set, const NoteSpelling& spelling)
{
    const int lowest = pitchClassOf (sorted.front());
    int upper = 0;

    while (upper == lowest || ! set[(size_t) upper])
        ++upper;

    return std::string (spelling.name (lowest)) + "-" + spellAboveLowest (upper, lowest, spelling) + " ("
         + intervals[(size_t) pitchClassOf (upper - lowest)].name + ")";
}

enum class Style { symbol, roman };

// The figure of a chord with a seventh: the highest natural tension it stacks up to.
std::string stackedFigure (const Reading& r)
{
    for (const auto natural : { thirteen, eleven, nine })
        if (r.tensions[natural])
            return tensionFigures[natural];

    return "7";
}

// The quality and the figure: "m7", "maj9", "dim", "6/9"; in a numeral the case of the numeral
// shows the minor third, and a degree sign or a plus the diminished or augmented fifth.
std::string qualityAndFigure (const Reading& r, Style style)
{
    const bool roman = style == Style::roman;

    if (r.seventh == Seventh::diminished)
        return roman ? "°7" : "dim7";

    if (hasSeventh (r))
    {
        const auto figure = stackedFigure (r);
        const bool major7 = r.seventh == Seventh::major;

        if (roman)
            return std::string (isDiminished (r) ? (major7 ? "°" : "ø") : isAugmented (r) ? "+" : "") + (major7 ? "maj" : "") + figure;

        if (major7)
            return isDiminished (r) ? "dim(maj" + figure + ")" : isMinor (r) ? "m(maj" + figure + ")" : "maj" + figure;

        return (isMinor (r) ? "m" : "") + figure;
    }

    std::string text;

    if (isDiminished (r))     text = roman ? "°" : "dim";
    else if (isAugmented (r)) text = roman ? "+" : "aug";
    else if (isMinor (r))     text = roman ? "" : "m";

    if (r.sixth && ! isAugmented (r))
        text += r.tensions[nine] ? "6/9" : "6";

    return text;
}

// The alterations and additions in the order they are written. A seventh chord's figure takes
// in its natural tensions, and a 6/9 its ninth; a chord without a seventh adds them.
std::vector<std::string> extrasOf (const Reading& r, Style style)
{
    const bool roman = style == Style::roman;
    std::vector<std::string> extras;

    if (r.fifth == Fifth::flat && (! isMinor (r) || (! roman && r.seventh == Seventh::minor)))
        extras.push_back ("b5");

    if (isAugmented (r) && hasSeventh (r) && ! roman)
        extras.push_back ("#5");

    if (isAugmented (r) && r.sixth)
        extras.push_back ("add6");

    const bool sixNine = r.sixth && ! isAugmented (r) && r.tensions[nine];

    for (const auto tension : { flatNine, nine, sharpNine, eleven, sharpEleven, flatThirteen })
    {
        const bool natural = tension == nine || tension == eleven;

        if (r.tensions[tension] && ! (natural && hasSeventh (r)) && ! (tension == nine && sixNine))
            extras.push_back (std::string (natural ? "add" : "") + tensionFigures[tension]);
    }

    return extras;
}

// Everything after the root (or numeral): Cm7b5, Cmaj9#11, C7sus4b9, Csus4(add9), Cadd9.
std::string describe (const Reading& r, Style style)
{
    if (isPowerChord (r))
        return "5";

    const auto text = qualityAndFigure (r, style) + (r.third == Third::sus4 ? "sus4" : r.third == Third::sus2 ? "sus2" : "");
    const auto extras = extrasOf (r, style);

    if (extras.empty())
        return text;

    if (hasSeventh (r))
    {
        std::string joined;

        for (const auto& extra : extras)
            joined += extra;

        return text + joined;
    }

    // Only a plain major triad takes its one addition without parentheses, as in Cadd9.
    const bool plainMajor = r.third == Third::major && (r.fifth == Fifth::perfect || r.fifth == Fifth::missing) && ! r.sixth;

    if (plainMajor && extras.size() == 1 && extras.front().rfind ("add", 0) == 0)
        return text + extras.front();

    std::string listed;

    for (const auto& extra : extras)
        listed += (listed.empty() ? "" : ",") + extra;

    return text + "(" + listed + ")";
}

std::string slashOf (const Reading& r, int root, int bass, const NoteSpelling& spelling)
{
    if (bass == root)
        return {};

    return std::string ("/") + spelling.nameAbove (bass, root, roles[roleOf (r, pitchClassOf (bass - root))].letterSteps);
}

// The notes sorted, or nothing when there are none.
std::vector<int> sortedNotes (const int* notes, int count)
{
    if (notes == nullptr || count <= 0)
        return {};

    std::vector<int> sorted (notes, notes + count);
    std::sort (sorted.begin(), sorted.end());
    return sorted;
}

struct Candidate
{
    std::string name;
    int cost;
    Reading reading;
    int root; // the pitch class the name stands on
};

// A triad with its fifth and nothing more: major, minor, diminished, augmented or sus.
bool isTriad (const Reading& r)
{
    return ! isPowerChord (r) && r.fifth != Fifth::missing && ! hasSeventh (r) && ! r.sixth && r.tensions.none();
}

// The cheapest reading over a pitch class that sounds, with its bass a chord tone. Only when that
// needs two or more tones beyond a plain chord (or there is none) may a plain chord over a bass
// that is not in it win instead, as F/G does over G9sus4. Roots are tried from the lowest note
// up, and a later candidate must be strictly cheaper, so ties go to the lower root.
std::optional<Candidate> bestReading (const std::vector<int>& sorted, const PitchSet& set, const NoteSpelling& spelling)
{
    const int bass = pitchClassOf (sorted.front());
    std::optional<Candidate> best, triad;

    for (const int note : sorted)
    {
        const int root = pitchClassOf (note);
        const auto r = read (above (set, root), true);
        const auto bassRole = r ? roleOf (*r, pitchClassOf (bass - root)) : tensionRole;

        if (bassRole == tensionRole)
            continue;

        const Candidate candidate { spelling.name (root) + describe (*r, Style::symbol) + slashOf (*r, root, bass, spelling),
                                    costOf (*r) + roles[bassRole].bassCost, *r, root };

        if (! best || candidate.cost < best->cost)
            best = candidate;

        if (isTriad (*r) && (! triad || candidate.cost < triad->cost))
            triad = candidate;
    }

    // Three notes that are a triad over one of its own tones are named so, rather than as a
    // seventh chord that leaves out its fifth: B E A is Esus4/B, not B7sus4.
    if (best && triad && hasSeventh (best->reading) && best->reading.fifth == Fifth::missing)
        best = triad;

    const PitchSet upper = PitchSet (set).reset ((size_t) bass);

    if ((best && extraTones (best->reading) < 2) || upper.count() < 3)
        return best;

    for (const int note : sorted)
    {
        const int root = pitchClassOf (note);
        const auto r = root != bass ? read (above (upper, root), true) : std::nullopt;
        const int cost = r ? costOf (*r) + foreignBassCost : 0;

        if (r && isPlain (*r) && (! best || cost < best->cost))
            best = Candidate { spelling.name (root) + describe (*r, Style::symbol) + "/" + spelling.name (bass), cost, *r, root };
    }

    return best;
}

std::string lowerCase (std::string text)
{
    for (auto& c : text)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));

    return text;
}

} // namespace

const char* pitchClassName (int pitchClass)
{
    return NoteSpelling().name (pitchClass);
}

std::string chordSymbol (int root, const int* notes, int count, const NoteSpelling& spelling)
{
    const auto sorted = sortedNotes (notes, count);

    if (sorted.empty())
        return {};

    const int rootClass = pitchClassOf (root);
    const auto r = read (above (pitchClassesOf (sorted), rootClass), false);

    if (! r)
        return listOf (sorted, spelling);

    return spelling.name (rootClass) + describe (*r, Style::symbol) + slashOf (*r, rootClass, pitchClassOf (sorted.front()), spelling);
}

std::string nameOfNotes (const int* notes, int count, const NoteSpelling& spelling)
{
    const auto sorted = sortedNotes (notes, count);

    if (sorted.empty())
        return {};

    const auto set = pitchClassesOf (sorted);

    if (set.count() == 1)
        return spelling.name (sorted.front());

    // Two pitch classes are an interval; more than two notes of a root and its fifth above it,
    // the power chord.
    if (set.count() == 2)
    {
        const int lowest = pitchClassOf (sorted.front());
        if (sorted.size() > 2 && set[(size_t) ((lowest + 7) % 12)])
            return spelling.name (lowest) + std::string ("5");

        return intervalName (sorted, set, spelling);
    }

    const auto best = bestReading (sorted, set, spelling);
    return best ? best->name : listOf (sorted, spelling);
}

int rootOfNotes (const int* notes, int count)
{
    const auto sorted = sortedNotes (notes, count);

    if (sorted.empty())
        return 0;

    // One pitch class, an interval, a power chord and notes of no chord name all begin with the
    // lowest note.
    const auto set = pitchClassesOf (sorted);
    const auto best = set.count() > 2 ? bestReading (sorted, set, NoteSpelling()) : std::nullopt;
    return best ? best->root : pitchClassOf (sorted.front());
}

std::string romanNumeral (int degree, int root, const int* notes, int count)
{
    const auto sorted = sortedNotes (notes, count);

    if (sorted.empty())
        return {};

    const std::string numeral = numerals[(size_t) ((degree % 7 + 7) % 7)];
    const auto set = above (pitchClassesOf (sorted), pitchClassOf (root));

    if (const auto r = read (set, false))
        return (isMinor (*r) ? lowerCase (numeral) : numeral) + describe (*r, Style::roman);

    // No name, but a minor third still shows.
    return set[3] && ! set[4] ? lowerCase (numeral) : numeral;
}

} // namespace nuvel
