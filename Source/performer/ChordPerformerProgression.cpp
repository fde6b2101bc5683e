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

namespace nuvel
{
namespace
{
int chordCount (const Progression& progression) noexcept
{
    return std::clamp (progression.count, 0, Progression::maxChords);
}

double beatsOf (const Progression& progression, int index) noexcept
{
    return (double) std::clamp (progression.chords[(size_t) index].beats, ProgressionChord::minBeats, ProgressionChord::maxBeats);
}

/** The beats of the first count chords. */
double beatsBefore (const Progression& progression, int count) noexcept
{
    auto beats = 0.0;
    for (int i = 0; i < std::min (count, chordCount (progression)); ++i)
        beats += beatsOf (progression, i);
    return beats;
}
} // namespace

bool ChordPerformer::progressionPlays() const noexcept
{
    return settings.progressionOn && settings.progression != nullptr && chordCount (*settings.progression) > 0;
}

bool ChordPerformer::progressionOnSong() const noexcept
{
    return settings.gridLock && hostGrid.isRunning();
}

double ChordPerformer::barLineAtOrBefore (double quarterNotes) const noexcept
{
    return songBarOrigin + std::floor ((quarterNotes - songBarOrigin) / songBarLength + StepGrid::tolerance) * songBarLength;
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
    play = { true, key, 0, progressionOnSong(), 0.0, 0.0 };
    progressionKey.store (key);

    const auto first = beatsOf (progression, 0);
    if (play.onSong)
    {
        const auto now = hostGrid.quarterNotesAt (sampleClock);
        play.passStart = barLineAtOrBefore (now);
        while (play.passStart + first - now < first / 2.0 - StepGrid::tolerance)
            play.passStart += songBarLength;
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
    nextChangeSample = -1;

    if (! progressionPlays())
    {
        triggerChord (rootNote, chordVelocity);
        return;
    }

    const auto& progression = *settings.progression;
    auto& play = playedProgression;
    const auto at = play.nextChange;
    play.index = (play.index + 1) % chordCount (progression);
    play.passStart = at - beatsBefore (progression, play.index);
    play.nextChange = at + beatsOf (progression, play.index);

    releaseChordNotes();
    playProgressionChord (play.onSong, at);
    placeNextChange (sampleClock + 1);
}

void ChordPerformer::playProgressionChord (bool onSongPoint, double at)
{
    const auto& progression = *settings.progression;
    const auto& play = playedProgression;
    const auto shift = play.key - std::clamp (progression.tonic, 0, 127) + 12 * std::clamp (settings.octave, -2, 2);

    progressionChord.store (play.index);
    chordBeginsOnSongPoint = onSongPoint;
    chordSongPoint = at;
    startChord (voicedAsLearned (progression.chords[(size_t) play.index].chord, shift), true);
    chordBeginsOnSongPoint = false;
}

void ChordPerformer::followProgression (const HostTransport& transport, HostGrid::Change change)
{
    if (hostGrid.isRunning())
    {
        songBarLength = std::max (1, transport.numerator) * 4.0 / std::max (1, transport.denominator);
        songBarOrigin = transport.hasBarStart && std::isfinite (transport.barStart) && transport.barStart <= transport.quarterNotes
                          ? transport.barStart
                          : 0.0;
    }

    auto& play = playedProgression;
    if (! play.playing)
        return;

    if (const auto onSong = progressionOnSong(); onSong != play.onSong)
    {
        // Taken onto the song's bars, the chord playing changes on the next bar line; let go of
        // them, it keeps what it has left, at the tempo.
        if (onSong)
        {
            play.nextChange = barLineAtOrBefore (hostGrid.quarterNotesAt (sampleClock)) + songBarLength;
        }
        else
        {
            const auto left = play.nextChange - hostGrid.quarterNotesAt (sampleClock);
            startOwnTimeline();
            play.nextChange = left;
        }

        if (settings.progression != nullptr)
            play.passStart = play.nextChange - beatsBefore (*settings.progression, play.index + 1);
        play.onSong = onSong;
    }
    else if (onSong && change == HostGrid::Change::jump)
    {
        relocateProgression();
    }
    else if (! onSong)
    {
        ownTimeline.follow ({ true, true, tempo(), true, ownTimeline.quarterNotesAt (sampleClock) }, sampleRate, sampleClock);
    }

    placeNextChange (sampleClock);
}

void ChordPerformer::relocateProgression()
{
    if (! progressionPlays())
        return;

    const auto& progression = *settings.progression;
    const auto count = chordCount (progression);
    const auto length = beatsBefore (progression, count);
    auto& play = playedProgression;

    const auto now = hostGrid.quarterNotesAt (sampleClock);
    auto into = now - play.passStart;
    into = std::max (0.0, into - std::floor (into / length + StepGrid::tolerance) * length);

    auto index = 0;
    while (index + 1 < count && beatsBefore (progression, index + 1) <= into + StepGrid::tolerance)
        ++index;

    play.passStart = now - into;
    play.nextChange = play.passStart + beatsBefore (progression, index + 1);

    if (index != play.index)
    {
        play.index = index;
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
    nextChangeSample = -1;
    progressionChord.store (-1);
}
} // namespace nuvel
