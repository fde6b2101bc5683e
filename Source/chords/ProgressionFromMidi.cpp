/*
 * Reads a MIDI file into a progression. readMidiFile checks the file and parses it, then readMidi
 * turns ticks into beats and gives the notes and time signatures of all tracks to
 * nuvel::readChords, which finds the chords or says why it refuses. The result is built in a local
 * and copied out last, once it has its name.
 */
#include "chords/ProgressionFromMidi.h"

#include "performer/ChordReading.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>

namespace progressionFiles
{
namespace
{
/** Every track's notes, each from its note-on to the note-off of its key on its channel (or to
    the key struck again, or to the file's last event). */
std::vector<nuvel::SoundedNote> notesOf (const juce::MidiFile& midi, double ticksPerBeat)
{
    std::vector<nuvel::SoundedNote> notes;
    // The end given to a note until its note-off turns up, so a note never released lasts to the
    // file's last event.
    const auto end = midi.getLastTimestamp() / ticksPerBeat;

    for (int track = 0; track < midi.getNumTracks(); ++track)
    {
        // Fresh for each track, so the same key on the same channel in two tracks makes two
        // separate notes. It holds indices, not pointers, because the vector may move its notes as
        // it grows.
        std::map<std::pair<int, int>, size_t> open; // channel and key: the note sounding
        for (const auto* held : *midi.getTrack (track))
        {
            const auto& message = held->message;
            if (! message.isNoteOnOrOff())
                continue;

            // With 480 ticks to the beat, an event at tick 720 falls on beat 1.5.
            const auto beat = message.getTimeStamp() / ticksPerBeat;
            const auto key = std::make_pair (message.getChannel(), message.getNoteNumber());

            // Closing comes before opening: a key struck again first ends its earlier note at this
            // beat, then starts a new one. A note-off with nothing sounding is passed over.
            if (const auto sounding = open.find (key); sounding != open.end())
            {
                notes[sounding->second].end = beat;
                open.erase (sounding);
            }

            // A note-on of velocity zero is not a note-on here, so it just closes the note, as a
            // note-off does.
            if (message.isNoteOn())
            {
                open[key] = notes.size();
                // The last value differs for each pair of track and channel: channels run from 1
                // to 16, so track 2, channel 10 gives 2 * 16 + 10 - 1 = 41.
                notes.push_back ({ beat, end, message.getNoteNumber(), track * 16 + message.getChannel() - 1 });
            }
        }
    }

    return notes;
}

std::vector<nuvel::MeterChange> metersOf (const juce::MidiFile& midi, double ticksPerBeat)
{
    std::vector<nuvel::MeterChange> meters;
    // All tracks are searched, and the changes are listed track by track, not sorted by beat
    // across tracks.
    for (int track = 0; track < midi.getNumTracks(); ++track)
    {
        for (const auto* held : *midi.getTrack (track))
        {
            int numerator = 4, denominator = 4;
            if (held->message.isTimeSignatureMetaEvent())
            {
                held->message.getTimeSignatureInfo (numerator, denominator);
                meters.push_back ({ held->message.getTimeStamp() / ticksPerBeat, numerator, denominator });
            }
        }
    }
    return meters;
}

/** The chords of a MIDI file already read; a file refused leaves progression as it was. */
juce::Result readMidi (const juce::MidiFile& midi, NamedProgression& progression)
{
    const auto timeFormat = midi.getTimeFormat();
    // JUCE gives a positive count of ticks per quarter note, or a negative value for frame-based
    // time. Stopping here also keeps zero from becoming a divisor.
    if (timeFormat <= 0)
        return juce::Result::fail ("The file counts its time in frames, not in beats.");

    const auto ticksPerBeat = (double) timeFormat;
    const auto reading = nuvel::readChords (notesOf (midi, ticksPerBeat), metersOf (midi, ticksPerBeat));
    if (! reading.refusal.empty())
        return juce::Result::fail (reading.refusal);

    // Only the chords are set; the name is left to the caller, which knows the file.
    progression.progression = reading.progression;
    return juce::Result::ok();
}
} // namespace

juce::Result readMidiFile (const juce::File& file, NamedProgression& progression)
{
    if (! file.existsAsFile())
        return juce::Result::fail ("The file does not exist.");

    // Checked before parsing, so an oversized file is never loaded.
    if (file.getSize() > maxMidiFileBytes)
        return juce::Result::fail ("The file is larger than " + juce::String (maxMidiFileBytes / (1024 * 1024)) + " MB.");

    juce::FileInputStream stream (file);
    juce::MidiFile midi;
    // With false, JUCE adds no note-offs of its own; notesOf does the pairing.
    if (stream.failedToOpen() || ! midi.readFrom (stream, false))
        return juce::Result::fail ("The file is not a standard MIDI file.");

    NamedProgression read;
    if (const auto made = readMidi (midi, read); made.failed())
        return made;

    read.name = nameOfFile (file);
    progression = read;
    return juce::Result::ok();
}
} // namespace progressionFiles
