/*
 * Runs the render tool as a separate process on small inputs made in a temporary folder, then
 * checks its exit code, its output and the files it leaves. The helpers below form one path: a
 * writer makes a MIDI file, runTool starts the tool and collects its text, and readers turn the
 * WAV, MIDI or state file into values that compare exactly. Where the tool should agree with the
 * instrument, a NuvelProcessor in this process plays the same thing and both results go through
 * the same text form. Tests share no files, and those that render twice to one path delete the
 * earlier result first, so that a stale file cannot pass for a new one.
 */
#include "ControllerMapTestSupport.h"
#include "OfflineDriver.h"
#include "ProgressionTestSupport.h"
#include "TestParameters.h"
#include "chords/Choices.h"
#include "chords/MidiClipFile.h"
#include "chords/PatternFile.h"
#include "chords/ProgressionFile.h"
#include "plugins/NuvelProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include <limits>

// The render tool is run as a user runs it, as a child process of its own; it inherits this
// run's temporary home folder, so it never sees the user's controller startup default.

namespace
{
using controllerTests::TemporaryFolder;

// In milliseconds, while the timeout command counts in seconds: 120000 / 1000 gives "timeout 120".
// The limit covers one run of the tool, not a whole test, which may start the tool many times.
constexpr int toolTimeoutMilliseconds = 120000;

// What one run of the tool left behind. It is returned by value after the process has ended, so
// nothing in it depends on a process still running.
struct ToolRun
{
    // Stays at -1 when the process cannot be started. Tests that want success then fail on the
    // exit code; tests that want a refusal see a code that is not 0, but fail on the message,
    // because the output is empty.
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

/** Runs the tool; with errorsOnly, output holds its standard error alone. */
ToolRun runTool (const juce::StringArray& arguments, const juce::StringArray& environment = {}, bool errorsOnly = false)
{
    // A run that hangs is ended and fails, rather than stalling the suite.
    juce::StringArray command { "timeout", juce::String (toolTimeoutMilliseconds / 1000) };
    // The assignments need env to apply them, which makes the command "timeout 120 env
    // DISPLAY=:9999 tool arguments". They reach only this child, so this process keeps its own
    // environment and later runs are not affected.
    if (! environment.isEmpty())
        command.add ("env");
    command.addArray (environment);
    // The macro has to expand to the path of the tool to test. It comes after the assignments
    // because env takes its first word without an equals sign as the command to run.
    command.add (NUVEL_RENDER_TOOL);
    command.addArray (arguments);

    juce::ChildProcess process;
    // Only the streams asked for here can be read later. With both flags the two streams arrive
    // mixed in one text, so a stray line on either one shows up in the tests that compare the
    // whole output.
    if (! process.start (command, errorsOnly ? juce::ChildProcess::wantStdErr : juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};

    ToolRun run;
    // The output is read to its end before the wait. The other way round, a tool that prints more
    // than the pipe holds would block on writing while this process blocks on waiting.
    run.output = process.readAllProcessOutput();
    // A timeout of -1 waits without a limit of its own; the timeout command at the front of the
    // command line bounds it. The exit code is asked for only after this, once the process has one
    // to give.
    process.waitForProcessToFinish (-1);
    run.exitCode = (int) process.getExitCode();
    return run;
}

/** The tempo and note events of a MIDI file written at 960 ticks a beat, as text: "0 tempo 625000",
    "768 on 2 60 100"; the notes' ticks shifted back by `shift`. */
std::vector<juce::String> tempoAndNotesOf (const juce::File& midiFile, int shift = 0)
{
    juce::MidiFile file;
    juce::FileInputStream stream (midiFile);
    // EXPECT rather than ASSERT, here and in the other helpers that return a value: gtest's ASSERT
    // macros leave the function with a plain return, which compiles only in a function returning
    // void.
    EXPECT_TRUE (file.readFrom (stream)) << midiFile.getFullPathName();
    EXPECT_EQ (file.getTimeFormat(), 960);

    // Events are listed track by track, in the order each track holds them, and are not merged by
    // time. Comparing two lists therefore also checks the order of events that share a tick, such
    // as the old chord's releases before the new chord's notes.
    std::vector<juce::String> events;
    for (int track = 0; track < file.getNumTracks(); ++track)
    {
        for (const auto* held : *file.getTrack (track))
        {
            const auto& message = held->message;
            // JUCE keeps time stamps as doubles, here holding ticks, so they are rounded to whole
            // numbers before they become text. A tempo is turned from seconds into microseconds a
            // beat: 96 bpm is 0.625 s, written as 625000. Tempo ticks are not shifted, only those
            // of notes, because a tempo at the start stays at 0 however far the notes move.
            const auto tick = juce::roundToInt (message.getTimeStamp());
            if (message.isTempoMetaEvent())
                events.push_back (juce::String (tick) + " tempo " + juce::String (juce::roundToInt (message.getTempoSecondsPerQuarterNote() * 1.0e6)));
            else if (message.isNoteOnOrOff())
                events.push_back (juce::String (tick - shift) + (message.isNoteOn() ? " on " : " off ") + juce::String (message.getChannel()) + " "
                            + juce::String (message.getNoteNumber()) + (message.isNoteOn() ? " " + juce::String (message.getVelocity()) : ""));
        }
    }
    return events;
}

/** The markers of a MIDI file, as text: "768 Cadd9". */
std::vector<juce::String> markersOf (const juce::File& midiFile)
{
    juce::MidiFile file;
    juce::FileInputStream stream (midiFile);
    EXPECT_TRUE (file.readFrom (stream)) << midiFile.getFullPathName();

    std::vector<juce::String> markers;
    // Other text events, such as track names, also pass isTextMetaEvent, so the type is what
    // narrows the list to markers. Their ticks are not shifted, unlike those of the notes above.
    for (int track = 0; track < file.getNumTracks(); ++track)
        for (const auto* held : *file.getTrack (track))
            if (held->message.isTextMetaEvent() && held->message.getMetaEventType() == 6)
                markers.push_back (juce::String (juce::roundToInt (held->message.getTimeStamp())) + " " + held->message.getTextFromTextMetaEvent());
    return markers;
}

// One note for writeMidiFile. Times are in quarter notes from the start of the file, so the file's
// tempo decides the seconds: beat 0.5 is half a second at 60 bpm and a quarter of a second at 120.
// The track counts from 0, and track 0 is also where the tempo goes. The channel comes last with a
// default, so most lists can leave it out.
struct MidiNote
{
    int track, note;
    double startBeat, endBeat;
    int channel = 1;
};

/** A type 1 file at 960 ticks a beat; a tempo in the first track when bpm is given. */
void writeMidiFile (const juce::File& file, const std::vector<MidiNote>& notes, std::optional<double> bpm = {})
{
    constexpr int ticksPerBeat = 960;
    std::vector<juce::MidiMessageSequence> tracks (1);

    // MIDI stores a tempo as whole microseconds a quarter note: 60 bpm gives 1000000 and 96 gives
    // 625000. Without a bpm no tempo event is written, and a standard MIDI file then runs at 120.
    if (bpm)
        tracks[0].addEvent (juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60.0e6 / *bpm)));

    for (const auto& note : notes)
    {
        // Grows the list to hold the note's track and never shrinks it. A first note on track 1
        // makes two tracks, which leaves track 0 to the tempo, or empty when there is none.
        tracks.resize (std::max (tracks.size(), (size_t) note.track + 1));
        // addEvent places an event by its time and puts it after those already there at the same
        // tick. When one note ends where the same pitch starts again, the caller must list the
        // earlier note first so that its release comes before the new strike.
        tracks[(size_t) note.track].addEvent (juce::MidiMessage::noteOn (note.channel, note.note, (juce::uint8) 100), note.startBeat * ticksPerBeat);
        tracks[(size_t) note.track].addEvent (juce::MidiMessage::noteOff (note.channel, note.note), note.endBeat * ticksPerBeat);
    }

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerBeat);
    for (const auto& track : tracks)
        midi.addTrack (track);

    // FileOutputStream goes on at the end of a file that already exists instead of replacing it,
    // so the path must be new: a second song written there would follow the bytes of the first.
    // The stream closes when this function returns, before the tool opens the file.
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk() && midi.writeTo (stream, 1));
}

/** One chord of 1.5 seconds at the instrument's default tempo of 120. */
juce::File writeChordFile (const TemporaryFolder& folder)
{
    const auto file = folder.file ("chord.mid");
    writeMidiFile (file, { { 1, 60, 0.0, 3.0 } });
    return file;
}

/** At 60 bpm, C from 0.5 s to 2 s and E from 1 s to 3 s on channel 2, rendered by the instrument
    at its own 96 bpm into a MIDI file, with a second of tail; more settings may follow. */
ToolRun renderMelodyAsMidi (const TemporaryFolder& folder, const juce::File& midiOutput, const juce::StringArray& settings = {})
{
    // The melody stays in the folder after the run, so a test can play it again with other
    // options. For the same reason this helper is called once for each folder, since writeMidiFile
    // needs a path that does not exist yet.
    const auto melody = folder.file ("melody.mid");
    writeMidiFile (melody, { { 1, 60, 0.5, 2.0, 2 }, { 1, 64, 1.0, 3.0, 2 } }, 60.0);
    // The file's 60 bpm places the keys in time, while sync=0 and tempo=96 set the tempo the
    // instrument plays and writes at. The two differ on purpose: a tool that copied ticks straight
    // across would put the first chord at 480 instead of 768.
    juce::StringArray arguments { melody.getFullPathName(), "--midi-output", midiOutput.getFullPathName(), "--set", "sync=0",
                                  "--set", "tempo=96", "--tail", "1", "--quiet" };
    for (const auto& setting : settings)
        arguments.addArray ({ "--set", setting });
    return runTool (arguments);
}

// A decoded WAV file with its samples as floats. When the file cannot be read the fields keep
// their zeros and the buffer stays empty, so the checks on rate and length fail.
struct Wav
{
    double sampleRate = 0.0;
    unsigned int bitsPerSample = 0;
    unsigned int channels = 0;
    juce::AudioBuffer<float> audio;
};

// Reads the whole file into memory, with the buffer sized from the reader's own channel count and
// length, so a test can compare the exact number of samples.
Wav readWav (const juce::File& file)
{
    Wav wav;
    // release() gives the stream to the reader, which owns it from then on. The true covers the
    // other case: when the data is not a WAV the stream is deleted and no reader comes back.
    const std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return wav;

    wav.sampleRate = reader->sampleRate;
    wav.bitsPerSample = reader->bitsPerSample;
    wav.channels = reader->numChannels;
    wav.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&wav.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return wav;
}

/** Hidden files too: a temporary file left behind would be one. */
juce::StringArray fileNames (const juce::File& folder)
{
    // Goes into subfolders and lists folders as well as files, so a folder created by a refused
    // run would be noticed too. Sorting makes the result independent of the order in which the
    // file system returns entries, which lets two listings be compared directly.
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getRelativePathFrom (folder));
    names.sort (false);
    return names;
}

// Unpacks the binary form in which JUCE plugins store XML state. Data without that form gives a
// null pointer, so a test checks for null before using the result.
std::unique_ptr<juce::XmlElement> readState (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
}

/** Not a number when the state has no such parameter. */
double parameterValue (const juce::XmlElement& state, const juce::String& id)
{
    for (const auto* parameter : state.getChildWithTagNameIterator ("PARAM"))
        if (parameter->getStringAttribute ("id") == id)
            return parameter->getDoubleAttribute ("value");
    // NaN compares unequal to every number, itself included, so EXPECT_EQ fails on a missing
    // parameter whatever value is expected. A default of 0 would pass for a parameter that is
    // really at 0.
    return std::numeric_limits<double>::quiet_NaN();
}
} // namespace

// No MIDI file is given, so the tool plays its built-in demo. The rate differs from the 48000 that
// the tool uses when none is given, which shows that the option reaches the file.
TEST (RenderTool, RendersTheDemoAsA24BitStereoWavWithSoundInEveryBar)
{
    TemporaryFolder folder;
    const auto output = folder.file ("demo.wav");

    const auto run = runTool ({ "--output", output.getFullPathName(), "--rate", "44100", "--tail", "0.5", "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("demo.wav: 8.50 s")) << run.output;
    EXPECT_EQ (fileNames (folder.folder), juce::StringArray ("demo.wav")) << "no temporary file is left behind";

    const auto wav = readWav (output);
    EXPECT_EQ (wav.sampleRate, 44100.0);
    EXPECT_EQ (wav.bitsPerSample, 24u);
    EXPECT_EQ (wav.channels, 2u);

    // The demo is four bars of two seconds each; the half second of tail follows.
    constexpr int secondsPerBar = 2;
    // 8.5 s at 44100 is 374850 samples. Each bar covers 88200 of them, so the four windows end at
    // 352800 and the tail is left out of the loudness check. Measuring bar by bar catches a render
    // that falls silent partway, which one level over the whole file could hide.
    ASSERT_EQ (wav.audio.getNumSamples(), juce::roundToInt (8.5 * 44100));
    for (int bar = 0; bar < 4; ++bar)
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_GT (wav.audio.getRMSLevel (channel, bar * secondsPerBar * 44100, secondsPerBar * 44100), 0.01f) << "bar " << bar;
}

// Two tracks are needed here because the later one sets the length: the first ends at beat 2, the
// second at beat 3. At 60 bpm that is 3 s, and with the tail 3.5 s or 168000 samples, while a
// render that ignored the second track would be a second shorter.
TEST (RenderTool, PlaysEveryTrackOfAMidiFileAtItsSamplesThroughTheTempoMap)
{
    TemporaryFolder folder;
    const auto midi = folder.file ("song.mid");
    const auto output = folder.file ("song.wav");

    // At 60 bpm the first note starts half a second in, inside a block of 512, and the later
    // note of the second track ends at beat 3, three seconds in.
    writeMidiFile (midi, { { 1, 60, 0.5, 2.0 }, { 2, 64, 1.0, 3.0 } }, 60.0);

    const auto run = runTool ({ midi.getFullPathName(), "--output", output.getFullPathName(), "--tail", "0.5", "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto wav = readWav (output);
    EXPECT_EQ (wav.sampleRate, 48000.0);
    EXPECT_EQ (wav.audio.getNumSamples(), juce::roundToInt (3.5 * 48000));

    // Half a second at 48000. With blocks of 512 the note falls in the block that starts at 23552,
    // at offset 448, and the next block starts at 24064. The output must be exactly 0 up to the
    // note and sound within 8 samples of it, so a note moved to either edge of its block fails.
    constexpr int firstNote = 24000;
    EXPECT_EQ (wav.audio.getMagnitude (0, firstNote), 0.0f) << "sound before the first note";
    EXPECT_GT (wav.audio.getMagnitude (firstNote, 8), 0.0f) << "no sound at the first note";
    EXPECT_GT (wav.audio.getRMSLevel (0, firstNote, 48000), 0.01f);
}

// The time limit in runTool is part of this check: a render whose work grows with the square of
// the map's length is ended there, and the exit code fails the test.
TEST (RenderTool, ALongTempoMapIsReadInOnePass)
{
    TemporaryFolder folder;
    const auto midi = folder.file ("tempo-map.mid");
    const auto output = folder.file ("tempo-map.wav");

    // A tempo change on every tick, alternating 240 and 120 bpm, under a note on every other
    // tick: walking the whole map again for each event would take minutes.
    constexpr int ticksPerBeat = 960, ticks = 150000;
    juce::MidiMessageSequence tempoTrack, noteTrack;
    for (int tick = 0; tick < ticks; ++tick)
        tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent (tick % 2 == 0 ? 250000 : 500000), tick);
    // Each note lasts one tick and the pitch walks through 24 keys from 48 to 71, which gives
    // 75000 notes. A pitch is released long before it returns, 48 ticks later.
    for (int tick = 0; tick < ticks; tick += 2)
    {
        noteTrack.addEvent (juce::MidiMessage::noteOn (1, 48 + (tick / 2) % 24, (juce::uint8) 90), tick);
        noteTrack.addEvent (juce::MidiMessage::noteOff (1, 48 + (tick / 2) % 24), tick + 1);
    }
    // The last note is struck at tick 149998 and released at 149999. This extra release ends no
    // sounding note; it stretches the song to tick 150000, so that its length covers all the ticks
    // the calculation below counts.
    noteTrack.addEvent (juce::MidiMessage::noteOff (1, 60), ticks);

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerBeat);
    file.addTrack (tempoTrack);
    file.addTrack (noteTrack);
    {
        // The inner braces close the stream, and so flush it, before the tool reads the file.
        juce::FileOutputStream stream (midi);
        ASSERT_TRUE (stream.openedOk() && file.writeTo (stream, 1));
    }

    const auto run = runTool ({ midi.getFullPathName(), "--output", output.getFullPathName(), "--tail", "0", "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Half the ticks at a quarter of a second per beat, half at half a second.
    const auto seconds = (ticks / 2) * 0.25 / ticksPerBeat + (ticks / 2) * 0.5 / ticksPerBeat;
    // 75000 ticks at 0.25 s a beat are 19.53125 s and 75000 at 0.5 s are 39.0625 s, together
    // 58.59375 s or exactly 2812500 samples. A tail of 0 leaves nothing else in the length, so a
    // small timing error repeated on each tick would show.
    EXPECT_EQ (readWav (output).audio.getNumSamples(), juce::roundToInt (seconds * 48000));
}

TEST (RenderTool, WritesWhatNuvelPlayedAsAMidiFileToTheTick)
{
    TemporaryFolder folder;
    const auto chords = folder.file ("chords.mid");

    // The instrument at its own 96 bpm: the file runs at that tempo, 1536 ticks a second.
    const auto run = renderMelodyAsMidi (folder, chords);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("(10 notes)")) << run.output;

    // The file's times in seconds, times 1536, give the ticks: C at 0.5 s is 768, E at 1 s is
    // 1536, and the release of E at 3 s is 4608. The release of C at 2 s would be 3072, and no
    // event stands there. Two chords of five notes make the ten notes reported above.
    const auto events = tempoAndNotesOf (chords);

    // C with its ninth and its bass; at E the C notes stop (each at its own tick as MIDI needs)
    // and the E chord starts; releasing C changes nothing; releasing E ends it.
    EXPECT_EQ (events, (std::vector<juce::String> { "0 tempo 625000",
                                            "768 on 2 36 100", "768 on 2 60 100", "768 on 2 64 100", "768 on 2 67 100", "768 on 2 74 100",
                                            "1536 off 2 60", "1536 off 2 64", "1536 off 2 67", "1536 off 2 74", "1536 off 2 36",
                                            "1536 on 2 40 100", "1536 on 2 64 100", "1536 on 2 68 100", "1536 on 2 71 100", "1536 on 2 78 100",
                                            "4608 off 2 64", "4608 off 2 68", "4608 off 2 71", "4608 off 2 78", "4608 off 2 40" }));
    EXPECT_EQ (markersOf (chords), (std::vector<juce::String> { "768 Cadd9", "1536 Eadd9" }));
}

// The markers alone are compared, since the chord names show both things in question: which note
// of the scale a key snaps to, and whether sharps or flats spell it.
TEST (RenderTool, NamesEachChordOfAScaleWhereItBegins)
{
    TemporaryFolder folder;
    const auto chords = folder.file ("chords.mid");

    // C Dorian: C is C minor; E lies between E flat and F and snaps to the lower, E flat major.
    const auto run = renderMelodyAsMidi (folder, chords, { "keyMode=2", "scale=1" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (markersOf (chords), (std::vector<juce::String> { "768 Cm(add9)", "1536 Ebadd9" }));

    // F# major: C snaps down to B, E to D sharp, named in the key.
    TemporaryFolder sharpFolder;
    // A folder of its own, because the helper writes its melody.mid anew and that path must not
    // exist yet.
    const auto inFSharp = sharpFolder.file ("chords.mid");
    const auto sharps = renderMelodyAsMidi (sharpFolder, inFSharp, { "keyMode=1", "key=6" });
    ASSERT_EQ (sharps.exitCode, 0) << sharps.output;
    EXPECT_EQ (markersOf (inFSharp), (std::vector<juce::String> { "768 Badd9", "1536 D#m(add9)" }));
}

// Ties two ways of writing MIDI together: the tool's file of a whole render and the instrument's
// own clip of a take. Both are read back by the same helper, so a difference comes from the music
// and not from how it is turned into text.
TEST (RenderTool, ATakeIsWhatTheRendererWritesFromTheTakesFirstNote)
{
    TemporaryFolder folder;
    const auto rendered = folder.file ("rendered.mid");
    const auto kept = folder.file ("kept.mid");
    const auto run = renderMelodyAsMidi (folder, rendered);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The same notes played in the instrument as the renderer plays them: blocks of 512 at 48 kHz,
    // a beat of the file's 60 bpm being 48000 samples.
    NuvelProcessor processor { folder.file ("default.json") };
    setParameter (processor, "sync", 0.0f);
    setParameter (processor, "tempo", 96.0f);
    OfflineDriver driver (processor, 48000.0, 512);
    // These repeat the notes of the melody file by hand: velocity 100 and channel 2, with beats
    // 0.5, 1, 2 and 3 times 48000 samples. Rendering up to 192000 adds the same one second of tail
    // after the last release. A change to renderMelodyAsMidi has to be made here as well.
    driver.noteOn (24000, 60, 100, 2);
    driver.noteOn (48000, 64, 100, 2);
    driver.noteOff (96000, 60, 2);
    driver.noteOff (144000, 64, 2);
    driver.render (192000);

    ASSERT_EQ (processor.collectTakes().takes().size(), 1u);
    const auto take = midiFileOf (processor.clipOfTake (0));
    ASSERT_TRUE (kept.replaceWithData (take.getData(), take.getSize()));

    // The take starts at its first note, 768 ticks into the render.
    EXPECT_EQ (tempoAndNotesOf (kept), tempoAndNotesOf (rendered, 768));
    // One tempo, ten notes struck and ten released. The count keeps the comparison above from
    // passing on two lists that are both empty or both cut short.
    EXPECT_EQ (tempoAndNotesOf (kept).size(), 21u);
}

TEST (RenderTool, ParameterSettingsReachTheSound)
{
    TemporaryFolder folder;
    const auto midi = writeChordFile (folder);

    // Renders the same chord with different settings under a name of its own, so that all the
    // files exist side by side for the comparisons below. The name also goes into the failure
    // message, which tells the four runs apart.
    const auto render = [&] (const juce::String& name, const juce::StringArray& settings)
    {
        const auto output = folder.file (name + ".wav");
        auto arguments = juce::StringArray { midi.getFullPathName(), "--output", output.getFullPathName(), "--tail", "0.5", "--quiet" };
        arguments.addArray (settings);
        const auto run = runTool (arguments);
        EXPECT_EQ (run.exitCode, 0) << name << ": " << run.output;
        return output;
    };

    const auto plain = render ("plain", {});
    const auto arpeggio = render ("arpeggio", { "--set", "mode=3" });
    const auto slower = render ("slower", { "--set", "mode=3", "--set", "tempo=96" });

    // The same tempo from a syncing host's play head must give the same samples, so the
    // difference above is the tempo and nothing else.
    const auto hostTempo = render ("host", { "--set", "mode=3", "--host-tempo", "96" });

    // Whole files are compared byte for byte. The first two checks show that a setting changes the
    // sound at all; without them the last one would also pass in a tool that ignored the settings.
    EXPECT_FALSE (plain.hasIdenticalContentTo (arpeggio)) << "mode=3 changed nothing";
    EXPECT_FALSE (arpeggio.hasIdenticalContentTo (slower)) << "tempo=96 changed nothing";
    EXPECT_TRUE (slower.hasIdenticalContentTo (hostTempo));
}

TEST (RenderTool, SavedStateRoundTripsAndPlaysTheSame)
{
    TemporaryFolder folder;
    const auto midi = writeChordFile (folder);
    const auto path = [&folder] (const char* name) { return folder.file (name).getFullPathName(); };

    // One run writes both the state and the sound, so the two describe the same settings. The
    // tempo is set on top of the preset, which lets the checks below see a value from each: the
    // mode from the preset and the tempo from the option.
    const auto saved = runTool ({ midi.getFullPathName(), "--preset", "Soft Circuit", "--set", "tempo=96", "--quiet",
                                  "--state-out", path ("saved.state"), "--output", path ("direct.wav") });
    ASSERT_EQ (saved.exitCode, 0) << saved.output;

    const auto state = readState (folder.file ("saved.state"));
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute ("preset"), 8);
    EXPECT_EQ (parameterValue (*state, "mode"), 5.0);
    EXPECT_EQ (parameterValue (*state, "tempo"), 96.0);

    // No preset and no setting is given this time, so whatever matches the first run has come
    // through the state file. Saving again shows that loading and storing lose nothing.
    const auto reloaded = runTool ({ midi.getFullPathName(), "--state-in", path ("saved.state"), "--quiet",
                                     "--state-out", path ("reloaded.state"), "--output", path ("reloaded.wav") });
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;

    EXPECT_TRUE (folder.file ("reloaded.state").hasIdenticalContentTo (folder.file ("saved.state")));
    EXPECT_TRUE (folder.file ("reloaded.wav").hasIdenticalContentTo (folder.file ("direct.wav")));
}

TEST (RenderTool, SavesTheEditorPictureWithoutRendering)
{
    TemporaryFolder folder;
    const auto picture = folder.file ("editor.png");

    const auto run = runTool ({ "--preset", "3", "--editor-png", picture.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (fileNames (folder.folder), juce::StringArray ("editor.png"));

    // The picture is decoded again instead of only checked for existence, so an empty or broken
    // file fails. The folder listing above shows that asking for the picture alone writes no sound
    // file.
    const auto image = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (image.isValid());
    EXPECT_GT (image.getWidth(), 0);
    EXPECT_GT (image.getHeight(), 0);
}

// The melody is played twice, without the set and then with it, under the same settings, so that
// the chord set is the one difference between the two results.
TEST (RenderTool, PlaysAChordSetFileAndRefusesADamagedOneWithItsReason)
{
    TemporaryFolder folder;
    const auto chords = folder.file ("chords.mid");
    const auto set = folder.file ("colours.json");
    ASSERT_TRUE (set.replaceWithText (R"({ "format": "NuvelChordSet", "version": 1, "name": "Test",
        "chords": [ { "key": 60, "notes": [ 48, 55, 63, 70 ] } ] })"));

    // C plays the set's Cm7 with its bass; E, which holds nothing, its E major with a ninth.
    auto run = renderMelodyAsMidi (folder, chords, {});
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto before = tempoAndNotesOf (chords);
    chords.deleteFile();

    const auto melody = folder.file ("melody.mid");
    run = runTool ({ melody.getFullPathName(), "--chord-set", set.getFullPathName(), "--midi-output", chords.getFullPathName(),
                     "--set", "sync=0", "--set", "tempo=96", "--tail", "1", "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto events = tempoAndNotesOf (chords);
    // Guards the iterators below: events 1 to 5 are copied, and with fewer than six entries
    // begin() + 6 would point past the end.
    ASSERT_GE (events.size(), 6u);
    // Entry 0 is the tempo and is skipped. The next five are the chord at the first key: the four
    // notes the set holds for key 60, over a bass of 24, two octaves under the lowest of them.
    EXPECT_EQ (std::vector<juce::String> (events.begin() + 1, events.begin() + 6),
               (std::vector<juce::String> { "768 on 2 24 100", "768 on 2 48 100", "768 on 2 55 100", "768 on 2 63 100", "768 on 2 70 100" }));
    EXPECT_EQ (markersOf (chords), (std::vector<juce::String> { "768 Cm7", "1536 Eadd9" }));
    EXPECT_NE (events, before);

    // A damaged set: the reason, and nothing written.
    ASSERT_TRUE (set.replaceWithText (R"({ "format": "NuvelChordSet", "version": 1, "chords": [ { "key": 60, "notes": [ 48, 200 ] } ] })"));
    // The file from the run before has to go first, or the last check would find it and fail
    // though the refused run wrote nothing.
    chords.deleteFile();
    run = runTool ({ melody.getFullPathName(), "--chord-set", set.getFullPathName(), "--midi-output", chords.getFullPathName(), "--quiet" });
    EXPECT_NE (run.exitCode, 0);
    // The whole output is compared, so a second line or a different reason fails. The reason
    // counts chords from 1, as the message about a pattern's steps below does too.
    EXPECT_EQ (run.output.trim(), "nuvel-render: cannot play the chord set " + set.getFullPathName()
                                      + ": Chord 1: its notes must be whole numbers from 0 to 127.");
    EXPECT_FALSE (chords.exists());
}

TEST (RenderTool, PlaysAPatternFileAndRefusesADamagedOneWithItsReason)
{
    TemporaryFolder folder;
    const auto midi = writeChordFile (folder);
    const auto file = folder.file ("offbeats.json");
    const auto state = folder.file ("pattern.state");
    const auto played = folder.file ("played.mid");
    ASSERT_TRUE (file.replaceWithText (R"({ "format": "NuvelPattern", "version": 1, "name": "Offbeats", "rate": "1/8", "start": "bar",
        "steps": [ { "rest": true }, { "notes": [ 1, 3 ], "velocity": 120, "gate": 0.25, "strum": "down" } ] })"));

    // The pattern plays and is saved with the state as the file holds it.
    auto run = runTool ({ midi.getFullPathName(), "--pattern", file.getFullPathName(), "--host-tempo", "120", "--tail", "0.5", "--quiet",
                          "--state-out", state.getFullPathName(), "--midi-output", played.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (played.existsAsFile());

    const auto saved = readState (state);
    ASSERT_NE (saved, nullptr);
    const auto* element = saved->getChildByName ("Pattern");
    ASSERT_NE (element, nullptr);
    // The same pattern by two routes, out of the saved state and straight from the file. Comparing
    // the parsed values leaves differences of layout between XML and JSON out of the question.
    NamedPattern fromState, fromFile;
    ASSERT_TRUE (patternFiles::fromState (juce::ValueTree::fromXml (*element), fromState).wasOk());
    ASSERT_TRUE (patternFiles::read (file, fromFile).wasOk());
    EXPECT_EQ (fromState, fromFile);
    EXPECT_EQ (fromState.name, "Offbeats");
    // No --set pattern=1 was given: naming a pattern file is enough to turn the pattern on.
    EXPECT_EQ (parameterValue (*saved, "pattern"), 1.0);

    // Cadd9 (C4 E4 G4 D5 over C2) from beat 0 to 3 at the host's 120 BPM: its first and third
    // tones on every off-beat eighth of the host's bars, the higher first, 28 ms (54 ticks)
    // apart, at 120 % of the velocity played, for a quarter of the eighth; the bass once.
    auto notes = tempoAndNotesOf (played);
    // The expected list holds notes alone. At 120 bpm a beat is 960 ticks and a second 1920, so an
    // eighth is 480 and 28 ms is 53.76, rounded to 54. A gate of 0.25 lasts 120 ticks from the
    // step's start, which is why both notes end at 600 although the second began at 534. The next
    // off-beat, 3360, comes after the key's release at 2880.
    notes.erase (std::remove_if (notes.begin(), notes.end(), [] (const juce::String& event) { return event.contains ("tempo"); }), notes.end());
    const std::vector<juce::String> expected { "0 on 1 36 100",
                                               "480 on 1 67 120", "534 on 1 60 120", "600 off 1 67", "600 off 1 60",
                                               "1440 on 1 67 120", "1494 on 1 60 120", "1560 off 1 67", "1560 off 1 60",
                                               "2400 on 1 67 120", "2454 on 1 60 120", "2520 off 1 67", "2520 off 1 60",
                                               "2880 off 1 36" };
    EXPECT_EQ (notes, expected);

    // A damaged pattern: the reason, and nothing written.
    ASSERT_TRUE (file.replaceWithText (R"({ "format": "NuvelPattern", "version": 1, "steps": [ {}, { "rest": true, "tie": true } ] })"));
    state.deleteFile();
    played.deleteFile();
    run = runTool ({ midi.getFullPathName(), "--pattern", file.getFullPathName(), "--quiet", "--state-out", state.getFullPathName(),
                     "--midi-output", played.getFullPathName() });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_EQ (run.output.trim(), "nuvel-render: cannot play the pattern " + file.getFullPathName() + ": Step 2 is both a rest and a tie.");
    EXPECT_FALSE (state.exists());
    EXPECT_FALSE (played.exists());
}

TEST (RenderTool, ReadsTheChordsOfAMidiFileIntoAProgressionFileAndPlaysOne)
{
    TemporaryFolder folder;
    const auto chords = folder.file ("four chords.mid");
    std::vector<MidiNote> notes;
    const std::vector<std::vector<int>> voicings { { 48, 52, 55, 60 }, { 45, 52, 57, 60 }, { 41, 53, 57, 60 }, { 43, 50, 55, 59 } };
    // Each voicing fills four beats, so the third runs from beat 8 to 12. Pitches shared by
    // neighbours, such as 60 in the first two, end and start again on the same tick; adding the
    // chords in order keeps the release before the new strike.
    for (size_t bar = 0; bar < voicings.size(); ++bar)
        for (const auto note : voicings[bar])
            notes.push_back ({ 1, note, 4.0 * (double) bar, 4.0 * (double) bar + 4.0 });
    writeMidiFile (chords, notes, 96.0);

    // Read and written as a file, with nothing rendered.
    const auto progression = folder.file ("four.json");
    auto run = runTool ({ "--progression-from", chords.getFullPathName(), "--progression-out", progression.getFullPathName(), "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (run.output.trim(), "Saved the progression to " + progression.getFullPathName() + " (4 chords)");
    EXPECT_EQ (fileNames (folder.folder), juce::StringArray ({ "four chords.mid", "four.json" }));

    NamedProgression read;
    ASSERT_TRUE (progressionFiles::read (progression, read).wasOk());
    // The MIDI file carries no name, so this one comes from the file's own name without its
    // extension.
    EXPECT_EQ (read.name, "four chords");
    EXPECT_EQ (read.progression.tonic, 60);
    ASSERT_EQ (read.progression.count, 4);
    EXPECT_EQ (progressionTests::chordsOf (read.progression),
               (std::vector<progressionTests::ReadChord> { { "C", voicings[0], 4 }, { "Am", voicings[1], 4 }, { "F", voicings[2], 4 }, { "G", voicings[3], 4 } }));

    // Played from the file: the state it leaves holds it, with the progression switch on.
    const auto state = folder.file ("with.state");
    run = runTool ({ "--progression", progression.getFullPathName(), "--state-out", state.getFullPathName(), "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    juce::MemoryBlock saved;
    ASSERT_TRUE (state.loadFileAsData (saved));
    // A real instrument loads the state here, which tests that the plugin can use what the tool
    // saved. The switch is then read from the XML, and it is on without any --set progression=1.
    NuvelProcessor loaded { juce::File() };
    loaded.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (loaded.progression(), read.progression);
    EXPECT_EQ (loaded.progressionName(), "four chords");
    EXPECT_EQ (parameterValue (*readState (state), "progression"), 1.0);

    // Refused, each with its reason on one line, and nothing written.
    const auto melody = folder.file ("melody.mid");
    // Four notes one after the other, each starting where the last one ends, so no two sound
    // together. They are the input that must be refused for holding no chords.
    writeMidiFile (melody, { { 1, 60, 0.0, 1.0 }, { 1, 62, 1.0, 2.0 }, { 1, 64, 2.0, 3.0 }, { 1, 65, 3.0, 4.0 } });
    ASSERT_TRUE (progression.replaceWithText (R"({ "format": "NuvelProgression", "version": 1, "tonic": 60, "chords": [ { "notes": [ 60 ], "beats": 17 } ] })"));
    state.deleteFile();
    const auto out = folder.file ("out.json");
    // Taken after the damaged progression is in place and the old state is gone, so the list holds
    // exactly the inputs. One list serves all the refusals, since none of them may add a file.
    const auto before = fileNames (folder.folder);

    struct Refusal
    {
        juce::StringArray arguments;
        juce::String message;
    };

    const Refusal refusals[] {
        { { "--progression", progression.getFullPathName(), "--state-out", state.getFullPathName() },
          "nuvel-render: cannot play the progression " + progression.getFullPathName() + ": Chord 1: its \"beats\" must be a whole number from 1 to 16." },
        { { "--progression-from", melody.getFullPathName(), "--progression-out", out.getFullPathName() },
          "nuvel-render: cannot read chords from " + melody.getFullPathName() + ": The file holds no chords: no notes sound together or spell a chord." },
        { { "--progression-out", out.getFullPathName() },
          "nuvel-render: --progression-out: the instrument has no progression to write (give --progression-from or --progression)" },
    };

    for (const auto& refusal : refusals)
    {
        run = runTool (refusal.arguments);
        EXPECT_NE (run.exitCode, 0) << refusal.message;
        EXPECT_EQ (run.output.trim(), refusal.message);
        EXPECT_EQ (fileNames (folder.folder), before) << refusal.message;
    }
}

TEST (RenderTool, WritesWhatAProgressionPlayedAndWithoutAMidiFileOnePassOfItAsTheEditorsClip)
{
    TemporaryFolder folder;
    const auto progression = folder.file ("d.json");
    ASSERT_TRUE (progression.replaceWithText (R"({ "format": "NuvelProgression", "version": 1, "name": "D G A", "tonic": 62,
        "chords": [ { "notes": [ 50, 66, 69 ], "beats": 2 }, { "notes": [ 55, 62, 71 ], "beats": 1 }, { "notes": [ 57, 64, 73 ], "beats": 1 } ] })"));
    const auto played = folder.file ("played.mid");

    // Keys from a MIDI file at 120, the instrument's tempo: C from beat 0 to 3.5 plays the
    // progression a tone down, C F G, as a pulse of quarter notes gated at half over each chord's
    // lowest note, its bass, held through the chord; each chord named where it begins.
    const auto keys = folder.file ("keys.mid");
    // The key is C, 60, and the progression's tonic is 62, so its chords move down by 2: 50, 66,
    // 69 sounds as 48, 64, 67. Chords of 2, 1 and 1 beats start at ticks 0, 1920 and 2880. A
    // quarter gated at half lasts 480 of 960 ticks, so the first chord pulses twice. The key ends
    // at beat 3.5, tick 3360, just where the last pulse does, and the bass ends with it.
    writeMidiFile (keys, { { 1, 60, 0.0, 3.5 } }, 120.0);
    auto run = runTool ({ keys.getFullPathName(), "--progression", progression.getFullPathName(), "--midi-output", played.getFullPathName(),
                          "--set", "mode=5", "--set", "rate=0", "--set", "gate=0.5", "--tail", "0.5", "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (tempoAndNotesOf (played), (std::vector<juce::String> {
                                             "0 tempo 500000", "0 on 1 48 100", "0 on 1 64 100", "0 on 1 67 100",
                                             "480 off 1 64", "480 off 1 67", "960 on 1 64 100", "960 on 1 67 100",
                                             "1440 off 1 64", "1440 off 1 67",
                                             "1920 off 1 48", "1920 on 1 53 100", "1920 on 1 60 100", "1920 on 1 69 100",
                                             "2400 off 1 60", "2400 off 1 69",
                                             "2880 off 1 53", "2880 on 1 55 100", "2880 on 1 62 100", "2880 on 1 71 100",
                                             "3360 off 1 62", "3360 off 1 71", "3360 off 1 55" }));
    EXPECT_EQ (markersOf (played), (std::vector<juce::String> { "0 C", "1920 F", "2880 G" }));

    // No MIDI file: one pass in the tonic, held as block chords to where the pass ends.
    played.deleteFile();
    run = runTool ({ "--progression", progression.getFullPathName(), "--midi-output", played.getFullPathName(), "--quiet" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Three chords of three notes each. With the tempo, nine strikes and nine releases this makes
    // the 19 events listed below.
    EXPECT_TRUE (run.output.contains ("(9 notes)")) << run.output;
    EXPECT_EQ (tempoAndNotesOf (played), (std::vector<juce::String> {
                                             "0 tempo 500000", "0 on 1 50 100", "0 on 1 66 100", "0 on 1 69 100",
                                             "1920 off 1 66", "1920 off 1 69", "1920 off 1 50",
                                             "1920 on 1 55 100", "1920 on 1 62 100", "1920 on 1 71 100",
                                             "2880 off 1 62", "2880 off 1 71", "2880 off 1 55",
                                             "2880 on 1 57 100", "2880 on 1 64 100", "2880 on 1 73 100",
                                             "3840 off 1 64", "3840 off 1 73", "3840 off 1 57" }));
    EXPECT_EQ (markersOf (played), (std::vector<juce::String> { "0 D", "1920 G", "2880 A" }));

    // The editor's clip of the same instance is that file; and so under a host's song, with a
    // pattern on its bars and an arpeggio of the lock, each compared to the instance's own pass.
    const auto pattern = folder.file ("pattern.json");
    ASSERT_TRUE (pattern.replaceWithText (R"({ "format": "NuvelPattern", "version": 1, "rate": "1/8", "start": "bar",
        "steps": [ { "notes": [ 1 ] }, { "notes": [ 3 ], "ratchet": 2 }, { "rest": true } ] })"));
    // One setup described twice: the arguments are what the tool gets, and the other fields repeat
    // the same choices for the instrument in this process. The two halves must be kept in step, or
    // the comparison is between different music.
    struct Render
    {
        juce::StringArray arguments;
        bool withPattern;
        std::optional<double> hostTempo;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Render renders[] {
        { {}, false, {}, {} },
        { { "--pattern", pattern.getFullPathName(), "--host-tempo", "90" }, true, 90.0, {} },
        { { "--set", "mode=4", "--set", "rate=3", "--host-tempo", "133" }, false, 133.0, { { "mode", 4.0f }, { "rate", 3.0f } } },
    };
    NamedProgression read;
    ASSERT_TRUE (progressionFiles::read (progression, read).wasOk());
    NamedPattern offbeats;
    ASSERT_TRUE (patternFiles::read (pattern, offbeats).wasOk());
    for (const auto& render : renders)
    {
        auto arguments = juce::StringArray { "--progression", progression.getFullPathName(), "--midi-output", played.getFullPathName(), "--quiet" };
        arguments.addArray (render.arguments);
        // Deleted on each pass, so a run that wrote nothing could not be compared through the file
        // of the pass before.
        played.deleteFile();
        run = runTool (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        // A new instance for each setup, so that a pattern or a mode from one pass does not carry
        // over into the next. The progression switch is set by hand here, after the progression
        // itself is given.
        NuvelProcessor instance { folder.file ("default.json") };
        instance.setProgression (read.progression, read.name);
        setParameter (instance, "progression", 1.0f);
        if (render.withPattern)
        {
            instance.setPattern (offbeats.pattern, offbeats.name);
            setParameter (instance, "pattern", 1.0f);
        }
        for (const auto& [id, value] : render.settings)
            setParameter (instance, id, value);

        nuvel::HostTransport host;
        if (render.hostTempo)
            host = { true, true, *render.hostTempo, true, 0.0 };
        // With a host tempo the pass is made against that transport, at the tool's own rate of
        // 48000. The key asked for is 62, the progression's tonic, so the chords are not
        // transposed, as in a run of the tool without a MIDI file.
        const auto clip = render.hostTempo ? instance.progressionPass (62, host, 48000.0).clip : instance.clipOfProgression();
        const auto file = folder.file ("clip.mid");
        const auto written = midiFileOf (clip);
        ASSERT_TRUE (file.replaceWithData (written.getData(), written.getSize()));
        EXPECT_EQ (tempoAndNotesOf (file), tempoAndNotesOf (played)) << render.arguments.joinIntoString (" ");
        EXPECT_EQ (markersOf (file), markersOf (played)) << render.arguments.joinIntoString (" ");
        // The plain setup gives 19 events and the others may not give fewer. This keeps two empty
        // files from counting as equal.
        EXPECT_GE (tempoAndNotesOf (file).size(), 19u);
    }
}

TEST (RenderTool, RefusesBadInputWithOneLineAndWritesNothing)
{
    TemporaryFolder folder;
    const auto path = [&folder] (const char* name) { return folder.file (name).getFullPathName(); };
    const auto midi = writeChordFile (folder).getFullPathName();
    // One file that is wrong for several readers: below it stands in as a MIDI file, a state, a
    // chord set, a pattern and a progression.
    folder.file ("text.mid").replaceWithText ("not a MIDI file");

    const auto output = path ("out.wav");
    const auto state = path ("out.state");

    // One command line that must be refused. The environment is empty unless a case sets it, and
    // what names the case in failure messages.
    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        juce::StringArray environment {};
    };

    // Most cases spoil one thing and keep the rest usable. Several ask for a state file as well,
    // so a tool that wrote it before finding the fault elsewhere would leave it behind: with the
    // output folder missing, the state could still have been written.
    const std::vector<Case> cases {
        { "missing MIDI file", { path ("missing.mid"), "--output", output, "--state-out", state } },
        { "malformed MIDI file", { path ("text.mid"), "--output", output, "--state-out", state } },
        { "unknown preset name", { midi, "--preset", "Nope", "--output", output, "--state-out", state } },
        { "preset index past the last", { midi, "--preset", "12", "--output", output } },
        { "unknown parameter", { midi, "--set", "wobble=1", "--output", output, "--state-out", state } },
        { "value above the range", { midi, "--set", "tempo=500", "--output", output } },
        { "fractional choice", { midi, "--set", "mode=2.5", "--output", output } },
        { "non-numeric value", { midi, "--set", "tempo=fast", "--output", output } },
        { "non-numeric option value", { midi, "--rate", "fast", "--output", output } },
        { "unknown option", { midi, "--frobnicate", "--output", output } },
        { "nothing to write", { midi } },
        { "state file that is no state", { midi, "--state-in", path ("text.mid"), "--output", output } },
        { "output folder missing", { midi, "--output", path ("missing/out.wav"), "--state-out", state } },
        { "MIDI output that is no .mid file", { midi, "--midi-output", path ("out.wav") } },
        { "MIDI output over the MIDI file read", { midi, "--midi-output", midi, "--output", output } },
        { "MIDI output folder missing", { midi, "--midi-output", path ("missing/out.mid"), "--output", output } },
        { "editor picture without a display", { "--editor-png", path ("out.png"), "--state-out", state }, { "DISPLAY=:9999" } },
        { "missing chord set", { midi, "--chord-set", path ("missing.json"), "--output", output } },
        { "chord set that is no chord set", { midi, "--chord-set", path ("text.mid"), "--output", output } },
        { "missing pattern", { midi, "--pattern", path ("missing.json"), "--output", output, "--state-out", state } },
        { "pattern that is no pattern", { midi, "--pattern", path ("text.mid"), "--output", output } },
        { "pattern over the output", { midi, "--pattern", output, "--output", output } },
        { "missing progression", { midi, "--progression", path ("missing.json"), "--output", output } },
        { "progression that is no progression", { midi, "--progression", path ("text.mid"), "--output", output } },
        { "chords from a file that is no MIDI file", { "--progression-from", path ("text.mid"), "--progression-out", path ("out.json") } },
        { "progression out that is no .json file", { "--progression-from", midi, "--progression-out", path ("out.txt") } },
        { "progression out over the MIDI file read", { "--progression-from", midi, "--progression-out", midi } },
        { "a progression from a file and from MIDI", { midi, "--progression", path ("p.json"), "--progression-from", midi, "--output", output } },
    };

    for (const auto& testCase : cases)
    {
        // Listed anew before each case, so a file left by one case is reported there and not again
        // by all that follow.
        const auto before = fileNames (folder.folder);
        const auto run = runTool (testCase.arguments, testCase.environment);

        EXPECT_NE (run.exitCode, 0) << testCase.what;
        EXPECT_TRUE (run.output.startsWith ("nuvel-render: ")) << testCase.what << ": " << run.output;
        // The trailing line break is trimmed first; a break still found after that means a second
        // line. Output and errors are read together, so progress text ahead of the message fails
        // as well, through the check on the prefix.
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << testCase.what << ": " << run.output;
        EXPECT_EQ (fileNames (folder.folder), before) << testCase.what;
    }
}

TEST (RenderTool, HelpListsTheValuesOfEveryChoice)
{
    const auto run = runTool ({ "--help" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto lines = juce::StringArray::fromLines (run.output);

    EXPECT_TRUE (lines.contains ("  keyMode   0 Chromatic, 1 Major key, 2 Minor key")) << run.output;
    EXPECT_TRUE (lines.contains ("  scale     0 Major or minor, 1 Dorian, 2 Phrygian, 3 Lydian, 4 Mixolydian, 5 Locrian,")) << run.output;
    EXPECT_TRUE (lines.contains ("            6 Harmonic minor, 7 Melodic minor")) << run.output;
    EXPECT_TRUE (lines.contains ("  D Dorian: --set key=2 --set keyMode=2 --set scale=1 (a scale plays in keyMode 1 or 2)"));

    // Every value of every choice, with the index that gives it, in the order of the values.
    auto help = run.output.replace ("\n", " ");
    // One replacement only shortens a run of spaces: four become two. The loop repeats until
    // single spaces remain, so that a list of values broken over two indented lines reads as one
    // text.
    while (help.contains ("  "))
        help = help.replace ("  ", " ");
    for (const auto& choice : choices::table)
    {
        // The search includes the first value's index and the spaces around, so it finds the row
        // that lists the choice and not a mention of its name in an example such as "--set
        // scale=1".
        auto from = help.indexOf (" " + juce::String (choice.id) + " 0 ");
        ASSERT_GE (from, 0) << choice.id;
        for (size_t i = 0; i < choice.count; ++i)
        {
            // Each search starts where the last value was found, so the values have to appear in
            // the order of the table. The index and its text are looked for together, which ties
            // each number to its meaning.
            from = help.indexOf (from, juce::String ((int) i) + " " + choice.hostTexts[i]);
            EXPECT_GE (from, 0) << choice.id << " " << i << " " << choice.hostTexts[i];
        }
    }
}

// The warnings are checked against the choices table's own numbers, and each run must still
// succeed and write its file: a setting without effect is reported, not refused.
TEST (RenderTool, WarnsOfEverySettingThatHasNoEffectAndRendersOn)
{
    TemporaryFolder folder;
    const auto midi = writeChordFile (folder).getFullPathName();
    const auto played = folder.file ("played.mid");
    const auto progression = folder.file ("c.json");
    ASSERT_TRUE (progression.replaceWithText (R"({ "format": "NuvelProgression", "version": 1, "name": "C", "tonic": 60,
        "chords": [ { "notes": [ 48, 64, 67 ], "beats": 4 } ] })"));

    // The warnings are the complete text expected on standard error, in order, one a line. An
    // empty list means the tool must say nothing there, which is how the cases that do have an
    // effect are checked.
    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        juce::StringArray warnings;
    };

    const juce::String warning ("nuvel-render: warning: --set ");
    // The settings are judged together once all are known: a scale given before its key brings no
    // warning, and a setting given twice brings one, for the later value. Cases come in pairs
    // where that helps, with and without the option that gives the setting its effect.
    const Case cases[] {
        { "a scale in Chromatic", { "--set", "scale=1" },
          { warning + "scale=1 has no effect: keyMode=0 (Chromatic) plays no scale; a scale plays in a key, keyMode=1 or 2" } },
        { "a scale in a key, given before the key", { "--set", "scale=1", "--set", "keyMode=2" }, {} },
        { "the extensions from a key in Chromatic", { "--set", "extensionsFromKey=1" },
          { warning + "extensionsFromKey=1 has no effect: keyMode=0 (Chromatic) has no key; the extensions come from a key with keyMode=1 or 2" } },
        { "a chord type in a key", { "--set", "keyMode=1", "--set", "chord=1" },
          { warning + "chord=1 has no effect: with keyMode=1 (Major key) the scale gives each chord its type; the chord type plays with keyMode=0" } },
        { "a strum time in a preset's pulse", { "--preset", "Soft Circuit", "--set", "strum=40" },
          { warning + "strum=40 has no effect: mode=5 (Pulse) strums nothing; the strum time plays with mode=1 (Strum) or a pattern's strums" } },
        { "a strum time in Strum", { "--set", "mode=1", "--set", "strum=40" }, {} },
        { "a strum time for a pattern's strums", { "--set", "pattern=1", "--set", "strum=40" }, {} },
        { "a mode, a rate and a gate under a pattern", { "--set", "pattern=1", "--set", "mode=2", "--set", "rate=3", "--set", "gate=0.5" },
          { warning + "mode=2 has no effect: the pattern plays every chord (pattern=1), at its own rate and gates",
            warning + "rate=3 has no effect: the pattern plays every chord (pattern=1), at its own rate and gates",
            warning + "gate=0.5 has no effect: the pattern plays every chord (pattern=1), at its own rate and gates" } },
        { "the grid lock with no host", { "--set", "gridLock=0" },
          { warning + "gridLock=0 has no effect: without --host-tempo there is no host grid to lock to" } },
        { "the grid lock under a host", { "--set", "gridLock=0", "--host-tempo", "100" }, {} },
        { "a rate and a gate with Strum, one line each", { "--set", "mode=1", "--set", "rate=3", "--set", "gate=0.5" },
          { warning + "rate=3 has no effect: mode=1 (Strum) plays no steps; the rate and the gate shape the arpeggios and the pulse, mode=2 to 5",
            warning + "gate=0.5 has no effect: mode=1 (Strum) plays no steps; the rate and the gate shape the arpeggios and the pulse, mode=2 to 5" } },
        { "the tempo while sync follows the host", { "--set", "tempo=90", "--host-tempo", "100" },
          { warning + "tempo=90 has no effect: sync=1 follows the host's tempo (--host-tempo 100); set sync=0 to play at this one" } },
        { "the tempo with sync off", { "--set", "sync=0", "--set", "tempo=90", "--host-tempo", "100" }, {} },
        { "sync with no host", { "--set", "sync=0" },
          { warning + "sync=0 has no effect: without --host-tempo there is no host tempo to follow, and the instrument plays at its own" } },
        { "the bass's level with no bass", { "--set", "bass=0", "--set", "bassLevel=0.2" },
          { warning + "bassLevel=0.2 has no effect: the bass is off (bass=0)" } },
        { "a bass octave under a progression", { "--progression", progression.getFullPathName(), "--set", "bassOctave=-1" },
          { warning + "bassOctave=-1 has no effect: a progression's chords hold their own bass, their lowest note (progression=1)" } },
        { "custom chords with none", { "--set", "customChords=1" },
          { warning + "customChords=1 has no effect: no key holds a chord; --chord-set gives them, or a state with --state-in" } },
        { "the progression switch with no progression", { "--set", "progression=1" },
          { warning + "progression=1 has no effect: there is no progression to play; --progression or --progression-from gives one, "
                      "or a state with --state-in" } },
        { "a legacy pad's note with the pads off", { "--set", "pad3=40" },
          { warning + "pad3=40 has no effect: the legacy pad control is off (padEnabled=0)" } },
        { "a setting given twice, once", { "--set", "scale=2", "--set", "scale=1" },
          { warning + "scale=1 has no effect: keyMode=0 (Chromatic) plays no scale; a scale plays in a key, keyMode=1 or 2" } },
    };

    for (const auto& c : cases)
    {
        played.deleteFile();
        auto arguments = juce::StringArray { midi, "--midi-output", played.getFullPathName(), "--tail", "0", "--quiet" };
        arguments.addArray (c.arguments);
        // Standard error is read alone, so nothing printed to standard output can mix with the
        // warnings. The run is given --quiet and the warnings are still expected.
        const auto run = runTool (arguments, {}, true);

        EXPECT_EQ (run.exitCode, 0) << c.what << ": " << run.output;
        EXPECT_EQ (run.output.trimEnd(), c.warnings.joinIntoString ("\n")) << c.what;
        EXPECT_TRUE (played.existsAsFile()) << c.what << ": the render goes on";
    }
}
