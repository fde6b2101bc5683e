#include "ControllerMapTestSupport.h"
#include "chords/ProgressionFromMidi.h"
#include "performer/Harmony.h"

#include "ProgressionTestSupport.h"

#include <gtest/gtest.h>

// The chords of MIDI files written here, read beat by beat into progressions: block chords,
// arpeggios, a chord track under a melody, chords across bar lines, time signatures and tempos,
// and files that hold no chords.

namespace
{
using controllerTests::TemporaryFolder;

constexpr int ticksPerBeat = 480;

struct Note
{
    double beat;
    double length;
    int key;
};

std::vector<Note> block (double beat, double length, std::initializer_list<int> keys)
{
    std::vector<Note> notes;
    for (const auto key : keys)
        notes.push_back ({ beat, length, key });
    return notes;
}

/** Keys one after another from a beat, each as long as the step between them. */
std::vector<Note> line (double beat, double step, std::initializer_list<int> keys)
{
    std::vector<Note> notes;
    for (const auto key : keys)
    {
        notes.push_back ({ beat, step, key });
        beat += step;
    }
    return notes;
}

std::vector<Note> operator+ (std::vector<Note> a, const std::vector<Note>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

juce::MidiMessageSequence trackOf (const std::vector<Note>& notes, int channel = 1)
{
    juce::MidiMessageSequence track;
    for (const auto& note : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (channel, note.key, (juce::uint8) 90), note.beat * ticksPerBeat);
        track.addEvent (juce::MidiMessage::noteOff (channel, note.key), (note.beat + note.length) * ticksPerBeat);
    }
    track.sort();
    return track;
}

/** Tempo and time signature changes: a beat and, for a tempo, beats per minute; for a meter,
    its numerator and denominator. */
struct MetaEvent
{
    double beat;
    double tempo = 0.0;
    int numerator = 0;
    int denominator = 0;
};

juce::File write (const TemporaryFolder& folder, const char* name, const std::vector<std::vector<Note>>& tracks, const std::vector<MetaEvent>& meta = {})
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerBeat);

    juce::MidiMessageSequence conductor;
    for (const auto& event : meta)
        conductor.addEvent (event.tempo > 0.0 ? juce::MidiMessage::tempoMetaEvent ((int) (60.0e6 / event.tempo))
                                              : juce::MidiMessage::timeSignatureMetaEvent (event.numerator, event.denominator),
                            event.beat * ticksPerBeat);
    midi.addTrack (conductor);

    for (size_t t = 0; t < tracks.size(); ++t)
        midi.addTrack (trackOf (tracks[t], (int) t + 1));

    const auto file = folder.file (juce::String (name) + ".mid");
    juce::FileOutputStream stream (file);
    EXPECT_TRUE (midi.writeTo (stream));
    return file;
}

using Read = progressionTests::ReadChord;
using progressionTests::chordsOf;

// A chord track of four bars and a melody above it whose first note of each bar sounds with the
// chord; D over C, B over Am, G over F and C over G are none of its chord's tones.
const auto chordTrack = block (0, 4, { 48, 55, 60, 64 }) + block (4, 4, { 45, 57, 60, 64 }) + block (8, 4, { 41, 53, 57, 60 })
                      + block (12, 4, { 43, 55, 59, 62 });
const auto melody = line (0, 1, { 74, 72, 76, 79, 71, 72, 76, 69, 67, 69, 72, 65, 72, 71, 74, 67 });
const std::vector<Read> chordsUnderMelody { { "C", { 48, 55, 60, 64 }, 4 }, { "Am", { 45, 57, 60, 64 }, 4 },
                                            { "F", { 41, 53, 57, 60 }, 4 }, { "G", { 43, 55, 59, 62 }, 4 } };
} // namespace

TEST (ProgressionFromMidi, ReadsTheChordsAFileHoldsBeatByBeat)
{
    struct Case
    {
        const char* file;
        std::vector<std::vector<Note>> tracks;
        std::vector<MetaEvent> meta;
        int tonic;
        std::vector<Read> chords;
    };

    const Case cases[] {
        { "block chords",
          { block (0, 4, { 48, 52, 55, 60 }) + block (4, 4, { 45, 52, 57, 60 }) + block (8, 4, { 41, 53, 57, 60 }) + block (12, 4, { 43, 50, 55, 59 }) },
          {},
          60,
          { { "C", { 48, 52, 55, 60 }, 4 }, { "Am", { 45, 52, 57, 60 }, 4 }, { "F", { 41, 53, 57, 60 }, 4 }, { "G", { 43, 50, 55, 59 }, 4 } } },

        // Two bars of C struck as half notes are one chord of 8 beats; the first voicing stays.
        { "a chord struck again",
          { block (0, 2, { 48, 52, 55 }) + block (2, 2, { 48, 52, 55 }) + block (4, 2, { 48, 55, 64 }) + block (6, 2, { 48, 52, 55 })
            + block (8, 4, { 45, 52, 57, 60 }) },
          {},
          60,
          { { "C", { 48, 52, 55 }, 8 }, { "Am", { 45, 52, 57, 60 }, 4 } } },

        // A bar of C E G E is a bar of C; two chords a bar in eighths, a seventh spelled out, and
        // two bars of F one chord.
        { "arpeggios",
          { line (0, 1, { 60, 64, 67, 64, 57, 60, 64, 60 }) + line (8, 0.5, { 48, 52, 55, 52, 45, 48, 52, 48 }) + line (12, 1, { 48, 52, 55, 58 })
            + line (16, 1, { 53, 57, 60, 57, 53, 57, 60, 57 }) },
          {},
          60,
          { { "C", { 60, 64, 67 }, 4 }, { "Am", { 57, 60, 64 }, 4 }, { "C", { 48, 52, 55 }, 2 }, { "Am", { 45, 48, 52 }, 2 },
            { "C7", { 48, 52, 55, 58 }, 4 }, { "F", { 53, 57, 60 }, 8 } } },

        { "a chord track under a melody on the same track", { chordTrack + melody }, {}, 60, chordsUnderMelody },
        { "a chord track under a melody on a track of its own", { chordTrack, melody }, {}, 60, chordsUnderMelody },

        // Two melody notes struck with the chord, a third and a sixth, both let go before it.
        { "a melody in sixths struck with its chords",
          { block (0, 4, { 48, 52, 55 }) + block (0, 1, { 76, 81 }) + block (4, 4, { 41, 45, 48 }) + block (4, 1.5, { 74, 79 }) },
          {},
          60,
          { { "C", { 48, 52, 55 }, 4 }, { "F", { 41, 45, 48 }, 4 } } },

        // An arpeggio in eighths, a melody above it and a bass below, each on a track of its own.
        { "an arpeggio under a melody",
          { line (0, 0.5, { 48, 52, 55, 52, 48, 52, 55, 52, 45, 48, 52, 48, 45, 48, 52, 48 }), line (0, 1, { 76, 74, 72, 71, 72, 76, 77, 76 }),
            line (0, 4, { 36, 33 }) },
          {},
          60,
          { { "C", { 36, 48, 52, 55 }, 4 }, { "Am", { 33, 45, 48, 52 }, 4 } } },

        // C held across the bar line into the next bar, F on beat 3, G, then C pushed an eighth
        // early into the last bar.
        { "chords across bar lines",
          { block (0, 6, { 48, 52, 55 }) + block (6, 2, { 53, 57, 60 }) + block (8, 3, { 50, 55, 59 }) + block (11.5, 4.5, { 48, 52, 55 }) },
          {},
          60,
          { { "C", { 48, 52, 55 }, 6 }, { "F", { 53, 57, 60 }, 2 }, { "G/D", { 50, 55, 59 }, 4 }, { "C", { 48, 52, 55 }, 4 } } },

        // A bass track holds C through two chords, and the chords take it.
        { "chords over a held bass",
          { block (0, 4, { 60, 64, 67 }) + block (4, 4, { 60, 65, 69 }), block (0, 8, { 36 }) },
          {},
          60,
          { { "C", { 36, 60, 64, 67 }, 4 }, { "F/C", { 36, 60, 65, 69 }, 4 } } },

        // Bars of 3/4, then 4/4 from beat 6, at three tempos: bars of three beats, in beats still.
        // In bars of four, C E G F would read as one chord.
        { "time signature and tempo changes",
          { line (0, 1, { 60, 64, 67, 65, 69, 72, 67, 71, 74, 71 }) + block (10, 4, { 48, 52, 55, 60 }) },
          { { 0, 120.0 }, { 0, 0.0, 3, 4 }, { 3, 90.0 }, { 6, 0.0, 4, 4 }, { 8, 140.0 } },
          60,
          { { "C", { 60, 64, 67 }, 3 }, { "F", { 65, 69, 72 }, 3 }, { "G", { 67, 71, 74 }, 4 }, { "C", { 48, 52, 55, 60 }, 4 } } },

        // Ten notes: the bass, the top and every pitch class, then from the bottom.
        { "a chord of ten notes",
          { block (0, 4, { 36, 48, 52, 55, 58, 60, 62, 64, 67, 70 }) },
          {},
          60,
          { { "C9", { 36, 48, 52, 55, 58, 60, 62, 70 }, 4 } } },

        { "a progression in A minor",
          { block (0, 4, { 45, 57, 60, 64 }) + block (4, 4, { 41, 57, 60, 65 }) + block (8, 4, { 40, 56, 59, 64 }) },
          {},
          57,
          { { "Am", { 45, 57, 60, 64 }, 4 }, { "F", { 41, 57, 60, 65 }, 4 }, { "E", { 40, 56, 59, 64 }, 4 } } },
    };

    TemporaryFolder folder;
    for (const auto& c : cases)
    {
        NamedProgression read;
        const auto result = progressionFiles::readMidiFile (write (folder, c.file, c.tracks, c.meta), read);
        ASSERT_TRUE (result.wasOk()) << c.file << ": " << result.getErrorMessage();
        EXPECT_EQ (read.name, c.file);
        EXPECT_EQ (read.progression.tonic, c.tonic) << c.file;
        EXPECT_EQ (chordsOf (read.progression), c.chords) << c.file;
    }
}

TEST (ProgressionFromMidi, AFileWithNoChordsIsRefusedWithItsReason)
{
    TemporaryFolder folder;

    struct Case
    {
        const char* what;
        juce::File file;
        juce::String reason;
    };

    juce::MidiFile frames;
    frames.setSmpteTimeFormat (25, 40);
    frames.addTrack (trackOf (block (0, 4, { 48, 52, 55 })));
    const auto framed = folder.file ("frames.mid");
    {
        juce::FileOutputStream stream (framed);
        ASSERT_TRUE (frames.writeTo (stream));
    }
    ASSERT_TRUE (folder.file ("text.mid").replaceWithText ("C G Am F"));

    const Case cases[] {
        { "only a melody", write (folder, "melody", { line (0, 1, { 60, 62, 64, 65, 67, 65, 64, 62, 60, 64, 62, 59, 60 }) }),
          "The file holds no chords: no notes sound together or spell a chord." },
        { "only a melody and a bass line under it", write (folder, "two lines", { line (0, 1, { 72, 74, 76, 77 }), line (0, 2, { 48, 50 }) }),
          "The file holds no chords: no notes sound together or spell a chord." },
        { "no notes", write (folder, "empty", {}, { { 0, 120.0 } }), "The file holds no notes." },
        { "time in frames", framed, "The file counts its time in frames, not in beats." },
        { "not a MIDI file", folder.file ("text.mid"), "The file is not a standard MIDI file." },
        { "no file", folder.file ("missing.mid"), "The file does not exist." },
    };

    for (const auto& c : cases)
    {
        NamedProgression read { "Before", {} };
        read.progression.count = 1;
        const auto result = progressionFiles::readMidiFile (c.file, read);
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_EQ (result.getErrorMessage(), c.reason) << c.what;
        EXPECT_EQ (read.name, "Before") << c.what << ": nothing of it is kept";
        EXPECT_EQ (read.progression.count, 1) << c.what;
    }
}
