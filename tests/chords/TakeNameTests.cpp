#include "PlayedNotes.h"
#include "TestParameters.h"
#include "chords/MidiClipFile.h"
#include "editor/ClipFiles.h"
#include "editor/KeyboardMarks.h"
#include "performer/Harmony.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>

#include <vector>

// What a take and a chord are called where they leave the plug-in, in the key they were played
// in: the chord display, the markers of a take's clip and of a dragged chord, and the names of
// their files; in Nuvel Chords also the keys it sends.

namespace
{
constexpr int64_t bar = 96000; // at 48 kHz and the default 120 BPM

struct KeyPlayed
{
    const char* name;
    int key;
    std::vector<int> notes; // one a bar, each with the key's seventh
    std::vector<juce::String> chords;
    juce::String takeFile, chordFile;
};

const KeyPlayed keysPlayed[] {
    { "E major: I, iii, V, vii", 4, { 64, 68, 71, 75 }, { "Emaj7", "G#m7", "B7", "D#m7b5" },
      "Nuvel take 14-32 Emaj7 G#m7 B7 D#m7b5", "Nuvel chord D#m7b5" },
    { "Ab major: I, ii, V, IV", 8, { 68, 70, 63, 61 }, { "Abmaj7", "Bbm7", "Eb7", "Dbmaj7" },
      "Nuvel take 14-32 Abmaj7 Bbm7 Eb7 Dbmaj7", "Nuvel chord Dbmaj7" },
};

/** Plays the notes in a major key with the key's sevenths, a bar each, the last still held, as a
    host does with no play head: its transport stopped, the instrument's own tempo. */
template <typename Processor>
void playInKey (Processor& processor, const KeyPlayed& played)
{
    setParameter (processor, "keyMode", 1.0f);
    setParameter (processor, "key", (float) played.key);
    setParameter (processor, "extensionsFromKey", 1.0f);
    processor.selectExtension (1);

    playedNotes::Input events;
    for (size_t i = 0; i < played.notes.size(); ++i)
    {
        events.emplace ((int64_t) i * bar, playedNotes::keyOn (played.notes[i]));
        if (i + 1 < played.notes.size())
            events.emplace ((int64_t) (i + 1) * bar - bar / 8, playedNotes::keyOff (played.notes[i]));
    }
    playedNotes::play (processor, events, (int64_t) played.notes.size() * bar, 512);
}

std::vector<juce::String> markersOf (const nuvel::Clip& clip)
{
    std::vector<juce::String> names;
    for (const auto& marker : clip.markers)
        names.push_back (juce::String::fromUTF8 (marker.name.c_str()));
    return names;
}

/** The markers of a clip as its MIDI file carries them. */
std::vector<juce::String> markersInFileOf (const nuvel::Clip& clip)
{
    const auto data = midiFileOf (clip);
    juce::MemoryInputStream stream (data, false);
    juce::MidiFile file;
    if (! file.readFrom (stream))
        return {};

    std::vector<juce::String> names;
    for (const auto* event : *file.getTrack (0))
        if (event->message.isTextMetaEvent() && event->message.getMetaEventType() == 6)
            names.push_back (event->message.getTextFromTextMetaEvent());
    return names;
}
} // namespace

TEST (TakeNames, AKeysChordsAreSpelledInTheTakesMarkersAndFileNames)
{
    for (const auto& played : keysPlayed)
    {
        NuvelProcessor processor;
        playInKey (processor, played);

        EXPECT_EQ (processor.getChordDescription(), played.chords.back()) << played.name;

        const auto& takes = processor.collectTakes();
        ASSERT_EQ (takes.takes().size(), 1u) << played.name;
        const auto take = processor.clipOfTake (0);
        EXPECT_EQ (markersOf (take), played.chords) << played.name;
        EXPECT_EQ (markersInFileOf (take), played.chords) << played.name;
        EXPECT_EQ (nuvel::editor::ClipFiles::fileNameOf ({ take, "Nuvel take 14-32" }), played.takeFile) << played.name;

        const auto chord = processor.clipOfLastChord();
        EXPECT_EQ (markersOf (chord), std::vector<juce::String> { played.chords.back() }) << played.name;
        EXPECT_EQ (nuvel::editor::ClipFiles::fileNameOf ({ chord, "Nuvel chord" }), played.chordFile) << played.name;
    }
}

TEST (TakeNames, NuvelChordsNamesTheKeysItSendsInTheKey)
{
    const struct { const KeyPlayed& played; juce::String keys; } cases[] {
        // The last chord from the key played, its bass two octaves down.
        { keysPlayed[0], "D#3  D#5  F#5  A5  C#6" },
        { keysPlayed[1], "Db2  Db4  F4  Ab4  C5" },
    };

    for (const auto& c : cases)
    {
        NuvelChordsProcessor processor;
        playInKey (processor, c.played);

        EXPECT_EQ (processor.getChordDescription(), c.played.chords.back()) << c.played.name;
        EXPECT_EQ (nuvel::editor::namesOfKeys (processor.keysOut, nuvel::spellingOf (processor.performer.lastChord())), c.keys) << c.played.name;
    }
}
