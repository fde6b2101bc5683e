#include "performer/ProgressionFromTake.h"

#include "performer/ProgressionBuilder.h"

#include <algorithm>
#include <cmath>

namespace nuvel
{
namespace
{
bool isNoteOn (const ClipEvent& event)
{
    return (event.status & 0xf0) == 0x90 && event.velocity > 0;
}

bool isNoteOff (const ClipEvent& event)
{
    return (event.status & 0xf0) == 0x80 || ((event.status & 0xf0) == 0x90 && event.velocity == 0);
}

/** A chord's notes: those struck from its tick until the next chord's; and where the last of them ends. */
struct StruckChord
{
    int64_t tick = 0;
    std::vector<int> notes;
    int64_t end = 0;
};

StruckChord chordStruckBetween (const Clip& clip, int64_t from, int64_t to)
{
    StruckChord struck { from, {}, from };

    for (size_t i = 0; i < clip.events.size(); ++i)
    {
        const auto& on = clip.events[i];
        if (! isNoteOn (on) || on.tick < from || on.tick >= to)
            continue;

        struck.notes.push_back (on.key);

        // Its note-off: the next one of its key on its channel; a clip ends every note.
        for (auto j = i + 1; j < clip.events.size(); ++j)
        {
            const auto& off = clip.events[j];
            if (isNoteOff (off) && off.key == on.key && (off.status & 0x0f) == (on.status & 0x0f))
            {
                struck.end = std::max (struck.end, off.tick);
                break;
            }
        }
    }

    return struck;
}

int beatsOf (int64_t ticks)
{
    return (int) std::llround ((double) ticks / Clip::ticksPerQuarterNote);
}
} // namespace

Progression progressionFromClip (const Clip& clip)
{
    std::vector<StruckChord> chords;
    for (size_t i = 0; i < clip.markers.size(); ++i)
    {
        const auto to = i + 1 < clip.markers.size() ? clip.markers[i + 1].tick : std::max (clip.length, clip.markers[i].tick) + 1;
        auto struck = chordStruckBetween (clip, clip.markers[i].tick, to);

        // A chord that struck nothing gives its time to the one before.
        if (! struck.notes.empty())
            chords.push_back (std::move (struck));
    }

    ProgressionBuilder builder;
    for (size_t i = 0; i < chords.size(); ++i)
    {
        const auto end = i + 1 < chords.size() ? chords[i + 1].tick : chords[i].end;
        builder.add (chordOfNotes (chords[i].notes), beatsOf (end - chords[i].tick));
    }

    return builder.progression();
}
} // namespace nuvel
