#include "performer/ChordReading.h"

#include "performer/ProgressionBuilder.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>

namespace nuvel
{
namespace
{
using PitchSet = std::bitset<12>;

constexpr double together = 0.125;      // beats between onsets struck together
constexpr size_t struckChordNotes = 3;  // notes struck together that make a chord
constexpr double melodyShare = 0.5;     // a top note at most this share of the chord's length is melody
constexpr double heldBeats = 0.5;       // beats a note held from before must sound into a chord

// Far past any song (some 145 hours at 120 bpm); a note beyond it (a damaged file's) is left out,
// so that beats stay whole numbers of a sane size and bars are walked in no time.
constexpr double latestBeat = 1 << 20;

const std::string noNotes = "The file holds no notes.";
const std::string noChords = "The file holds no chords: no notes sound together or spell a chord.";

double lengthOf (const SoundedNote& note) { return note.end - note.start; }

int nearestBeat (double beat) { return (int) std::floor (beat + 0.5); }

/** The beat a note struck alone belongs to: the one it starts in, or the next if it comes early. */
int beatOf (const SoundedNote& note) { return (int) std::floor (note.start + together); }

PitchSet pitchClassesOf (const std::vector<SoundedNote>& notes, const std::vector<size_t>& chosen)
{
    PitchSet set;
    for (const auto i : chosen)
        set.set ((size_t) (notes[i].key % 12));
    return set;
}

bool spellsChord (const PitchSet& set)
{
    if (set.count() < 3)
        return false;

    for (size_t root = 0; root < 12; ++root)
    {
        if (! set[root])
            continue;

        const auto has = [&] (int interval) { return set[(root + (size_t) interval) % 12]; };
        const auto third = has (4) ? 4 : has (3) ? 3 : 0;
        const auto fifth = has (7) ? 7 : has (6) ? 6 : has (8) ? 8 : 0;
        const auto seventh = has (10) ? 10 : has (11) ? 11 : 0;
        const auto tones = 1 + (third != 0) + (fifth != 0) + (seventh != 0);
        const auto extras = (int) set.count() - tones;

        if (third != 0 && fifth != 0 && extras <= 1)
            return true;
        if (third != 0 && seventh != 0 && extras == 0)
            return true;
        if (third == 0 && fifth == 7 && (has (2) != has (5)) && extras == 1)
            return true;
    }

    return false;
}

/** One part's notes struck together: the indices of notes, sorted by start. */
std::vector<std::vector<size_t>> strikesOf (const std::vector<SoundedNote>& notes)
{
    std::map<int, std::vector<size_t>> byPart;
    for (size_t i = 0; i < notes.size(); ++i)
        byPart[notes[i].part].push_back (i);

    std::vector<std::vector<size_t>> strikes;
    for (const auto& [part, indices] : byPart)
    {
        for (const auto i : indices)
        {
            if (strikes.empty() || notes[strikes.back().front()].part != part || notes[i].start - notes[strikes.back().front()].start > together)
                strikes.emplace_back();
            strikes.back().push_back (i);
        }
    }

    return strikes;
}

struct StruckChord
{
    double start = 0.0;
    double end = 0.0;
    std::vector<size_t> notes; // with those of other parts struck with it, melody left out
};

/** Lets go of the chord's top note while it is melody: it lasts at most half as long as the
    longest of the chord's own notes below it, and three of those stay. */
void leaveOutMelody (const std::vector<SoundedNote>& notes, const std::vector<size_t>& own, std::vector<size_t>& chord)
{
    for (;;)
    {
        const auto top = *std::max_element (chord.begin(), chord.end(), [&] (size_t a, size_t b) { return notes[a].key < notes[b].key; });

        std::vector<size_t> below;
        for (const auto i : own)
            if (i != top && std::find (chord.begin(), chord.end(), i) != chord.end())
                below.push_back (i);

        if (below.size() < struckChordNotes)
            return;

        const auto longest = std::max_element (below.begin(), below.end(), [&] (size_t a, size_t b) { return lengthOf (notes[a]) < lengthOf (notes[b]); });
        if (lengthOf (notes[top]) > melodyShare * lengthOf (notes[*longest]))
            return;

        chord.erase (std::find (chord.begin(), chord.end(), top));
    }
}

/** A stretch of beats that will be one chord of the progression, or lengthen the one before. */
struct Piece
{
    int beat = 0;
    std::vector<size_t> notes; // its own notes
    bool struck = false;       // struck together, so a chord whatever it spells
};

class Reader
{
public:
    Reader (std::vector<SoundedNote> notesToRead, std::vector<MeterChange> meterChanges)
        : notes (std::move (notesToRead)), meters (std::move (meterChanges))
    {
    }

    ChordReading read()
    {
        notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const SoundedNote& note)
                                     { return note.key < 0 || note.key > 127 || ! (note.start >= 0.0 && note.start <= latestBeat && note.end > note.start); }),
                     notes.end());
        if (notes.empty())
            return { {}, noNotes, false };

        for (auto& note : notes)
            note.end = std::min (note.end, 2 * latestBeat);

        std::stable_sort (notes.begin(), notes.end(), [] (const SoundedNote& a, const SoundedNote& b)
                          { return a.start != b.start ? a.start < b.start : a.key < b.key; });

        findStruckChords();
        std::vector<Piece> pieces;
        for (const auto& chord : struck)
            pieces.push_back ({ nearestBeat (chord.start), chord.notes, true });
        readArpeggios (pieces);

        std::stable_sort (pieces.begin(), pieces.end(), [] (const Piece& a, const Piece& b) { return a.beat < b.beat; });
        return chordsOf (pieces);
    }

private:
    void findStruckChords()
    {
        const auto strikes = strikesOf (notes);
        std::vector<bool> inChord (notes.size(), false), joined (notes.size(), false);
        taken.assign (notes.size(), false);

        for (const auto& strike : strikes)
            for (const auto i : strike)
                inChord[i] = strike.size() >= struckChordNotes;

        for (const auto& strike : strikes)
        {
            if (strike.size() < struckChordNotes)
                continue;

            StruckChord chord;
            chord.start = notes[strike.front()].start;
            chord.notes = strike;

            for (auto i = firstStartingAt (chord.start - together); i < notes.size() && notes[i].start <= chord.start + together; ++i)
                if (! inChord[i] && notes[i].part != notes[strike.front()].part)
                    chord.notes.push_back (i);

            leaveOutMelody (notes, strike, chord.notes);
            for (const auto i : chord.notes)
            {
                chord.end = std::max (chord.end, notes[i].end);
                joined[i] = true;
                taken[i] = true;
                harmony.push_back (i);
            }
            struck.push_back (std::move (chord));
        }

        std::sort (harmony.begin(), harmony.end());
        harmony.erase (std::unique (harmony.begin(), harmony.end()), harmony.end());
        std::sort (struck.begin(), struck.end(), [] (const StruckChord& a, const StruckChord& b) { return a.start < b.start; });

        // A note that sounds while a struck chord does is none of the arpeggio's: the chords begun
        // by then, and the latest end among them.
        std::vector<double> latestEnd;
        for (const auto& chord : struck)
            latestEnd.push_back (std::max (chord.end, latestEnd.empty() ? 0.0 : latestEnd.back()));

        for (size_t i = 0; i < notes.size(); ++i)
        {
            if (inChord[i] || joined[i])
                continue;

            const auto begun = (size_t) (std::upper_bound (struck.begin(), struck.end(), notes[i].start + together,
                                                           [] (double start, const StruckChord& chord) { return start < chord.start; })
                                         - struck.begin());
            if (begun == 0 || notes[i].start >= latestEnd[begun - 1] - together)
                arpeggio.push_back (i);
        }

        harmony.insert (harmony.end(), arpeggio.begin(), arpeggio.end());
        std::sort (harmony.begin(), harmony.end());
    }

    /** The first of the notes (sorted by start) that starts at or after a beat. */
    size_t firstStartingAt (double beat) const
    {
        return (size_t) (std::lower_bound (notes.begin(), notes.end(), beat, [] (const SoundedNote& note, double start) { return note.start < start; })
                         - notes.begin());
    }

    /** Where the bars begin, as whole beats, up to the end of the notes. */
    std::vector<int> barLines (int end) const
    {
        auto changes = meters;
        std::stable_sort (changes.begin(), changes.end(), [] (const MeterChange& a, const MeterChange& b) { return a.beat < b.beat; });

        std::vector<int> lines;
        double bar = 0.0, length = 4.0;
        auto change = changes.cbegin();

        while (bar < end)
        {
            for (; change != changes.cend() && change->beat <= bar + 1.0e-9; ++change)
                if (change->numerator > 0 && change->denominator > 0)
                    length = std::max (0.25, change->numerator * 4.0 / change->denominator);

            lines.push_back ((int) std::floor (bar + 1.0e-9));
            auto next = bar + length;
            if (change != changes.cend() && change->beat < next)
                next = change->beat;
            bar = next;
        }

        lines.push_back (end);
        lines.erase (std::unique (lines.begin(), lines.end()), lines.end());
        return lines;
    }

    void readArpeggios (std::vector<Piece>& pieces)
    {
        if (arpeggio.empty())
            return;

        // Windows run from bar line to bar line, and a struck chord begins one of its own.
        auto lines = barLines (beatOf (notes[arpeggio.back()]) + 1);
        for (const auto& piece : pieces)
            lines.push_back (piece.beat);
        std::sort (lines.begin(), lines.end());
        lines.erase (std::unique (lines.begin(), lines.end()), lines.end());

        for (size_t i = 0; i + 1 < lines.size(); ++i)
            readWindow (lines[i], lines[i + 1], pieces);
    }

    /** The arpeggio's notes of the beats from `from` until `to`, but a melody: where several parts
        play, one line that lies above all the others, when what they play without it spells a
        chord. */
    std::vector<size_t> arpeggioNotesIn (int from, int to) const
    {
        const auto byBeat = [this] (size_t i, int beat) { return beatOf (notes[i]) < beat; };
        const std::vector<size_t> inside { std::lower_bound (arpeggio.begin(), arpeggio.end(), from, byBeat),
                                           std::lower_bound (arpeggio.begin(), arpeggio.end(), to, byBeat) };

        if (inside.empty())
            return inside;

        const auto higher = [this] (size_t a, size_t b) { return notes[a].key < notes[b].key; };
        const auto top = *std::max_element (inside.begin(), inside.end(), higher);
        const auto topPart = notes[top].part;

        std::vector<size_t> line, below;
        for (const auto i : inside)
            (notes[i].part == topPart ? line : below).push_back (i);

        if (below.empty() || ! isLine (line) || ! spellsChord (pitchClassesOf (notes, below)))
            return inside;

        const auto lowestOfLine = *std::min_element (line.begin(), line.end(), higher);
        const auto highestBelow = *std::max_element (below.begin(), below.end(), higher);
        return notes[lowestOfLine].key > notes[highestBelow].key ? below : inside;
    }

    /** Never two of the notes at once. */
    bool isLine (const std::vector<size_t>& line) const
    {
        for (size_t i = 1; i < line.size(); ++i)
            if (notes[line[i]].start < notes[line[i - 1]].end - together)
                return false;
        return true;
    }

    /** One chord for the window, or its parts read one by one. */
    void readWindow (int from, int to, std::vector<Piece>& pieces)
    {
        const auto inside = arpeggioNotesIn (from, to);
        if (inside.empty())
            return;

        const auto beats = to - from;
        const auto whole = [&]
        {
            pieces.push_back ({ beatOf (notes[inside.front()]), inside, false });
            for (const auto i : inside)
                taken[i] = true;
        };
        if (beats == 1)
            return whole();

        std::vector<int> cuts;
        if (beats % 2 == 0)
            cuts = { from, from + beats / 2, to };
        else
            for (auto beat = from; beat <= to; ++beat)
                cuts.push_back (beat);

        std::vector<PitchSet> spelled;
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            if (const auto set = pitchClassesOf (notes, arpeggioNotesIn (cuts[i], cuts[i + 1])); spellsChord (set))
                if (std::find (spelled.begin(), spelled.end(), set) == spelled.end())
                    spelled.push_back (set);

        if (spelled.size() < 2 && spellsChord (pitchClassesOf (notes, inside)))
            return whole();

        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            readWindow (cuts[i], cuts[i + 1], pieces);
    }

    ChordReading chordsOf (const std::vector<Piece>& pieces) const
    {
        struct Read
        {
            int beat;
            std::vector<size_t> notes;
        };
        std::vector<Read> chords;

        // The notes begun before the chord in hand that may still sound into it, oldest first.
        std::vector<size_t> sounding;
        size_t nextToSound = 0;

        for (size_t p = 0; p < pieces.size(); ++p)
        {
            auto piece = pieces[p];

            // Pieces of one beat (a struck chord and an arpeggio's note) are one.
            for (; p + 1 < pieces.size() && pieces[p + 1].beat == piece.beat; ++p)
            {
                piece.notes.insert (piece.notes.end(), pieces[p + 1].notes.begin(), pieces[p + 1].notes.end());
                piece.struck = piece.struck || pieces[p + 1].struck;
            }

            const auto own = pitchClassesOf (notes, piece.notes);
            const auto isChord = piece.struck || spellsChord (own);
            const auto spellsTheOneBefore = ! chords.empty() && (own & ~pitchClassesOf (notes, chords.back().notes)).none();

            if (! isChord || (! piece.struck && spellsTheOneBefore))
                continue;

            // What is held into it from before, at least half a beat: a pedal bass, say.
            for (; nextToSound < harmony.size() && notes[harmony[nextToSound]].start < piece.beat - together; ++nextToSound)
                if (taken[harmony[nextToSound]])
                    sounding.push_back (harmony[nextToSound]);
            sounding.erase (std::remove_if (sounding.begin(), sounding.end(), [&] (size_t i) { return notes[i].end < piece.beat + heldBeats; }),
                            sounding.end());

            auto chordNotes = piece.notes;
            for (const auto i : sounding)
                if (std::find (chordNotes.begin(), chordNotes.end(), i) == chordNotes.end())
                    chordNotes.push_back (i);
            chords.push_back ({ piece.beat, chordNotes });
        }

        if (chords.empty())
            return { {}, noChords, false };

        double end = 0.0;
        for (const auto i : harmony)
            end = std::max (end, notes[i].end);

        ProgressionBuilder builder;
        for (size_t c = 0; c < chords.size(); ++c)
        {
            const auto next = c + 1 < chords.size() ? chords[c + 1].beat : nearestBeat (end);
            std::vector<int> keys;
            for (const auto i : chords[c].notes)
                keys.push_back (notes[i].key);
            builder.add (chordOfNotes (keys), next - chords[c].beat);
        }

        return { builder.progression(), {}, builder.wasCut() };
    }

    std::vector<SoundedNote> notes;
    const std::vector<MeterChange> meters;
    std::vector<StruckChord> struck;
    std::vector<size_t> arpeggio; // notes struck alone, not under a struck chord
    std::vector<size_t> harmony;  // the struck chords' notes and the arpeggio's
    std::vector<bool> taken;      // by note: in a struck chord, or in an arpeggio's piece (not its melody)
};
} // namespace

ChordReading readChords (std::vector<SoundedNote> notes, std::vector<MeterChange> meters)
{
    return Reader (std::move (notes), std::move (meters)).read();
}
} // namespace nuvel
