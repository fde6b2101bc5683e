/*
 * Renders a performance offline through a NuvelProcessor and writes the requested results: audio,
 * played notes, state, progression and an editor picture. Control runs one way, from main into
 * run, which parses the options, sets up one processor, gathers results as pending files, renders
 * if audio or notes are wanted, and then commits. The setup order matters, because later steps act
 * on the processor as earlier ones left it. Failures travel up as a juce::Result and only main
 * prints them, while a signal handler talks to the render loop through one atomic flag.
 */
#include "EditorSnapshot.h"
#include "IdleSettings.h"
#include "MidiInput.h"
#include "OutputFiles.h"
#include "PlayedNotes.h"
#include "ProcessorSetup.h"
#include "ProgressBar.h"
#include "ProgressionSetup.h"
#include "RenderLoop.h"
#include "RenderSummary.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <optional>

namespace
{
// Set by Ctrl-C, so that an interrupted render still removes its temporary file on the way out.
std::atomic<bool> interrupted { false };

// Only stores the flag: a signal can arrive in the middle of any other code, so printing,
// allocating or cleaning up here could break it. The render callback reads the flag and stops the
// work in the normal way.
void requestStop (int) { interrupted.store (true); }

/** Renders the whole performance: into the WAV file and into notes, either of which may be absent. */
juce::Result renderPerformance (NuvelProcessor& processor, const render::TimedEvents& events, const render::RenderOptions& options,
                                render::PendingFile* file, render::PlayedNotes* notes, render::LevelMeter& levels)
{
    // Stays unopened when only notes are wanted; each later use is guarded by the same null check
    // on file.
    render::WavFileWriter wav;
    if (file != nullptr)
        if (auto opened = wav.open (*file, options.sampleRate); opened.failed())
            return opened;

    render::ProgressBar progress (! options.quiet);
    const auto total = render::renderLength (events, options);
    auto writeFailed = false;

    // The callback returns false to stop the render, so an interrupt takes effect at the next
    // block. A block of 512 frames at 48000 Hz is about 10.7 ms of audio.
    const auto completed = render::renderOffline (processor, events, options, [&] (const juce::AudioBuffer<float>& block)
    {
        // Must come before the progress update, which takes its position from the meter's frame
        // count. It also runs without a WAV file, so progress still advances in a notes-only
        // render.
        levels.add (block);
        progress.update (levels.frames(), total);
        // With no file the && stops early and writeFailed stays false, so the unopened writer is
        // never touched.
        writeFailed = file != nullptr && ! wav.write (block);
        return ! writeFailed && ! interrupted.load();
    }, notes);

    progress.finish();

    if (file != nullptr)
    {
        // Closed even after a stopped render, and before the caller can commit the file. An error
        // from closing is reported ahead of a failed block write.
        if (auto closed = wav.close(); closed.failed())
            return closed;
        if (writeFailed)
            return juce::Result::fail ("cannot write " + file->target().getFullPathName());
    }
    // A failed write has already returned above, so the callback's only remaining reason to stop
    // is the interrupt flag.
    if (! completed)
        return juce::Result::fail ("interrupted; nothing was written");

    return juce::Result::ok();
}

juce::Result run (const juce::StringArray& arguments)
{
    render::RenderOptions options;
    if (auto parsed = render::parseArguments (arguments, options); parsed.failed())
        return parsed;

    // Created after parsing, so a mistyped command line is reported without building a processor.
    // Help needs it too, for the preset names.
    NuvelProcessor processor;

    if (options.help)
    {
        std::cout << render::helpText (render::presetNames (processor));
        return juce::Result::ok();
    }

    auto events = render::demoProgression();
    if (options.midiFile)
        if (auto loaded = render::loadMidiFile (*options.midiFile, events); loaded.failed())
            return loaded;

    if (options.stateIn)
        if (auto loaded = render::loadState (processor, *options.stateIn); loaded.failed())
            return loaded;

    // Follows the state, so when both are given the preset is selected on top of the loaded state.
    if (options.preset.isNotEmpty())
        if (auto selected = render::selectPreset (processor, options.preset); selected.failed())
            return selected;

    if (options.chordSet)
        if (auto loaded = render::loadChordSet (processor, *options.chordSet); loaded.failed())
            return loaded;

    if (options.pattern)
        if (auto loaded = render::loadPattern (processor, *options.pattern); loaded.failed())
            return loaded;

    if (options.progression)
        if (auto loaded = render::loadProgression (processor, *options.progression); loaded.failed())
            return loaded;

    if (options.progressionFrom)
        if (auto loaded = render::loadProgressionFromMidi (processor, *options.progressionFrom); loaded.failed())
            return loaded;

    // Comes after the state and the preset, so that neither can overwrite a value given explicitly
    // with --set.
    if (auto applied = render::applySettings (processor, options.settings); applied.failed())
        return applied;

    // Built only now because it takes the fully set up processor. An explicit MIDI file wins: with
    // both --midi input and a progression, the file's events are played and the progression is
    // just loaded.
    if (! options.midiFile && (options.progression || options.progressionFrom))
        events = render::progressionPass (processor, options);

    // Warnings go to stderr and do not change the result, which keeps stdout for the help text and
    // the closing report.
    for (const auto& idle : render::idleSettings (processor, options))
        std::cerr << "nuvel-render: warning: " << idle << std::endl;

    // Every result goes to a temporary file first; the targets change only once all succeeded.
    std::vector<std::unique_ptr<render::PendingFile>> results;
    // The returned reference stays valid while later results are added: the vector may move its
    // unique_ptrs, but not the PendingFile objects they own.
    const auto addResult = [&results] (const juce::File& target) -> render::PendingFile&
    {
        return *results.emplace_back (std::make_unique<render::PendingFile> (target));
    };

    // Taken before rendering, so the saved state is the setup and not whatever playing leaves
    // behind.
    if (options.stateOut)
        if (auto written = addResult (*options.stateOut).write (render::saveState (processor)); written.failed())
            return written;

    if (options.progressionOut)
    {
        juce::MemoryBlock progression;
        if (auto made = render::progressionFile (processor, progression); made.failed())
            return made;
        if (auto written = addResult (*options.progressionOut).write (progression); written.failed())
            return written;
    }

    if (options.editorPng)
    {
        juce::MemoryBlock png;
        if (auto snapshot = render::snapshotEditor (processor, png); snapshot.failed())
            return snapshot;
        if (auto written = addResult (*options.editorPng).write (png); written.failed())
            return written;
    }

    render::LevelMeter levels;
    std::optional<render::PlayedNotes> played;
    // Must exist before the render, which fills it; the MIDI file is made from it afterwards.
    if (options.midiOutput)
        played.emplace (processor);

    // The measured time covers rendering and preparing the MIDI file, not setup or commits. For
    // example, 10 seconds of audio in 0.5 seconds gives a speed of 20.
    const auto startMilliseconds = juce::Time::getMillisecondCounterHiRes();

    if (options.output || options.midiOutput)
    {
        auto* wavFile = options.output ? &addResult (*options.output) : nullptr;
        if (auto rendered = renderPerformance (processor, events, options, wavFile, played ? &*played : nullptr, levels); rendered.failed())
            return rendered;
    }

    if (played)
        if (auto written = addResult (*options.midiOutput).write (played->midiFile()); written.failed())
            return written;

    const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - startMilliseconds) / 1000.0;

    // Commits follow the order in which results were added, and the first failure ends the run
    // before any report is printed.
    for (auto& result : results)
        if (auto committed = result->commit(); committed.failed())
            return committed;

    // Reports come after the commits, so each "Saved" line refers to a file already in place.
    if (options.stateOut)
        std::cout << "Saved the state to " << options.stateOut->getFullPathName() << "\n";
    if (options.progressionOut)
        std::cout << "Saved the progression to " << options.progressionOut->getFullPathName() << " (" << processor.progression().count
                  << " chords)\n";
    if (options.editorPng)
        std::cout << "Saved the editor's picture to " << options.editorPng->getFullPathName() << "\n";
    if (options.output)
        std::cout << render::renderSummary (*options.output, options.sampleRate, levels, wallSeconds) << "\n";
    if (played)
        std::cout << "Saved what Nuvel played to " << options.midiOutput->getFullPathName() << " (" << played->numNotes() << " notes)\n";

    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);

    // The editor snapshot needs the GUI side of the framework; the processor expects to be
    // created and set up on the message thread, as in a host.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray arguments;
    // Starts at 1 because argv[0] is the program name, which parseArguments does not expect.
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto result = run (arguments);
    if (result.failed())
    {
        std::cerr << "nuvel-render: " << result.getErrorMessage() << std::endl;
        return 1;
    }

    return 0;
}
