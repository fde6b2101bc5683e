#include "performer/ChordPerformer.h"

#include <algorithm>
#include <cmath>

// A progression played from one key. Its chords follow one another on a time line in quarter
// notes, each beginning where the one before ends, round again after the last. While the host's
// transport runs, says where it is and "Lock to host grid" is on, that time line is the host's
// song: a pass begins on the bar line at or before the key (the next one when the first chord
// would have less than half its length left), and a relocation goes on with the chord the
// progression has at the song's new place, as if it had played there all along. Otherwise the time
// line is the progression's own, from the key at the tempo in force. A change falls on the sample
// its point falls on, by the host grid's rounding; each one starts its chord's performance afresh.
//
// The chord playing keeps its length when the progression is changed under it: the new one takes
// over at the next change, the chord after the one that played (modulo its count).
//
// A progression's chords were written with their bass under them: with the bass on, a chord's
// lowest note sounds as its bass, once, and the notes above it by the mode or the pattern.

namespace nuvel
{
bool ChordPerformer::progressionPlays() const noexcept
{
    return settings.progressionOn && settings.progression != nullptr && settings.progression->chordCount() > 0;
}

bool ChordPerformer::progressionOnSong() const noexcept
{
    return settings.gridLock && hostGrid.isRunning();
}

double ChordPerformer::songBarOrigin() const noexcept
{
    const auto& bars = songTransport;
    return bars.hasBarStart && std::isfinite (bars.barStart) && bars.barStart <= bars.quarterNotes ? bars.barStart : 0.0;
}

double ChordPerformer::songBarLength() const noexcept
{
    return std::max (1, songTransport.numerator) * 4.0 / std::max (1, songTransport.denominator);
}

double ChordPerformer::barLineAtOrBefore (double quarterNotes) const noexcept
{
    const auto origin = songBarOrigin();
    const auto length = songBarLength();
    return origin + std::floor ((quarterNotes - origin) / length + StepGrid::tolerance) * length;
}

void ChordPerformer::startOwnTimeline()
{
    ownTimeline.forget();
    ownTimeline.follow ({ true, true, tempo(), true, 0.0 }, sampleRate, sampleClock);
}

void ChordPerformer::beginProgression (int key)
{
    const auto& progression = *settings.progression;
    auto& play = playedProgression;
    play.playing = true;
    play.key = key;
    play.onSong = progressionOnSong();
    play.passStart = 0.0;
    progressionKey.store (key, std::memory_order_relaxed);
    takeProgressionChord (0);

    const auto first = (double) progression.beatsOf (0);
    if (play.onSong)
    {
        const auto now = hostGrid.quarterNotesAt (sampleClock);
        play.passStart = barLineAtOrBefore (now);
        while (play.passStart + first - now < first / 2.0 - StepGrid::tolerance)
            play.passStart += songBarLength();
    }
    else
    {
        startOwnTimeline();
    }

    play.nextChange = play.passStart + first;
    playProgressionChord (false, 0.0);
    placeNextChange (sampleClock + 1);
}

void ChordPerformer::changeProgressionChord()
{
    nextChangeSample = never;

    if (! progressionPlays())
    {
        triggerChord (rootNote, chordVelocity);
        return;
    }

    const auto& progression = *settings.progression;
    auto& play = playedProgression;
    const auto at = play.nextChange;
    takeProgressionChord ((play.index + 1) % progression.chordCount());
    play.passStart = at - progression.beatsBefore (play.index);
    play.nextChange = at + progression.beatsOf (play.index);

    releaseChordNotes();
    playProgressionChord (play.onSong, at);
    placeNextChange (sampleClock + 1);
}

int ChordPerformer::progressionShift (int key, int tonic, int octave) noexcept
{
    return key - std::clamp (tonic, 0, 127) + 12 * std::clamp (octave, -2, 2);
}

void ChordPerformer::takeProgressionChord (int index)
{
    const auto& progression = *settings.progression;
    auto& play = playedProgression;
    play.index = index;
    play.chord = progression.chords[(size_t) index].chord;
    play.tonic = progression.tonic;
    progressionChord.store (index, std::memory_order_relaxed);
}

void ChordPerformer::playProgressionChord (bool onSongPoint, double at)
{
    const auto& play = playedProgression;
    chordBeginsOnSongPoint = onSongPoint;
    chordSongPoint = at;
    startChord (voicedAsLearned (play.chord, progressionShift (play.key, play.tonic, settings.octave)), true, BassOf::lowestNote);
    chordBeginsOnSongPoint = false;
}

void ChordPerformer::followProgression (HostGrid::Change change)
{
    auto& play = playedProgression;
    if (const auto onSong = progressionOnSong(); onSong != play.onSong)
    {
        // Taken onto the song's bars, the chord playing changes on the next bar line; let go of
        // them, it keeps what it has left, at the tempo.
        if (onSong)
        {
            play.nextChange = barLineAtOrBefore (hostGrid.quarterNotesAt (sampleClock)) + songBarLength();
        }
        else
        {
            const auto left = play.nextChange - hostGrid.quarterNotesAt (sampleClock);
            startOwnTimeline();
            play.nextChange = left;
        }

        if (settings.progression != nullptr)
            play.passStart = play.nextChange - settings.progression->beatsBefore (play.index + 1);
        play.onSong = onSong;
    }
    else if (onSong ? change == HostGrid::Change::none : ownTimeline.goOnAt (tempo(), sampleRate, sampleClock) == HostGrid::Change::none)
    {
        // Its time line rolls on as it did: the change due stays on its sample.
        return;
    }
    else if (onSong && change == HostGrid::Change::jump)
    {
        relocateProgression();
    }

    placeNextChange (sampleClock);
}

void ChordPerformer::relocateProgression()
{
    if (! progressionPlays())
        return;

    const auto& progression = *settings.progression;
    const auto count = progression.chordCount();
    const auto length = (double) progression.beatsBefore (count);
    auto& play = playedProgression;

    const auto now = hostGrid.quarterNotesAt (sampleClock);
    auto into = now - play.passStart;
    into = std::max (0.0, into - std::floor (into / length + StepGrid::tolerance) * length);

    auto index = 0;
    while (index + 1 < count && progression.beatsBefore (index + 1) <= into + StepGrid::tolerance)
        ++index;

    play.passStart = now - into;
    play.nextChange = play.passStart + progression.beatsBefore (index + 1);

    if (index != play.index)
    {
        takeProgressionChord (index);
        releaseChordNotes();
        playProgressionChord (true, now);
    }
}

void ChordPerformer::placeNextChange (int64_t earliest)
{
    const auto& timeline = playedProgression.onSong ? hostGrid : ownTimeline;
    nextChangeSample = std::max (earliest, timeline.sampleAt (playedProgression.nextChange));
}

void ChordPerformer::endProgression()
{
    playedProgression.playing = false;
    nextChangeSample = never;
    progressionChord.store (-1, std::memory_order_relaxed);
}
} // namespace nuvel
