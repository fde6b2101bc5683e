/*
 * Swaps in a new progression and renders the current one for a key and a transport.
 * progressionPass points the settings at the current chord set, pattern and progression, and
 * clipOfProgression calls it with a transport built from the stored tempo and running flag.
 * progressionChordInKey gives a single chord moved the same way.
 */
#include "chords/PluginCore.h"

void PluginCore::setProgression (const nuvel::Progression& newProgression, const juce::String& name)
{
    progressionTitle = name;
    progressions.publish (newProgression);
}

nuvel::ProgressionPass PluginCore::progressionPass (int key, const nuvel::HostTransport& host, double sampleRate) const
{
    auto settings = performanceSettings();
    settings.chordSet = &chordSet();
    settings.pattern = &pattern();
    settings.progression = &progression();
    return nuvel::playProgressionPass (settings, key, host, sampleRate);
}

nuvel::Clip PluginCore::clipOfProgression() const
{
    nuvel::HostTransport host;
    host.playing = songRunning.load (std::memory_order_relaxed);
    host.hasPosition = host.playing;
    host.tempo = hostTempo.load (std::memory_order_relaxed);
    // A tempo of zero or less counts as none known.
    host.hasTempo = host.tempo > 0.0;

    const auto key = performer.progressionKey.load();
    // A negative key stands for none played, so the clip is then made in the progression's own
    // tonic.
    return progressionPass (key >= 0 ? key : progression().tonic, host, capture.sampleRate()).clip;
}

nuvel::LearnedChord PluginCore::progressionChordInKey (int index) const
{
    const auto& played = progression();
    if (index < 0 || index >= played.chordCount())
        return {};

    // As the performer moves it, in the key it was last played in, else in its tonic.
    const auto key = performer.progressionKey.load();
    const auto from = key >= 0 ? key : juce::jlimit (0, 127, played.tonic);
    const auto shift = nuvel::ChordPerformer::progressionShift (from, played.tonic, performanceSettings().octave);
    const auto voiced = nuvel::ChordPerformer::voicedAsLearned (played.chords[(size_t) index].chord, shift);

    nuvel::LearnedChord chord;
    // The count is cut to what a LearnedChord can hold, so the loop below stays inside its note
    // array.
    chord.count = juce::jmin (voiced.count, nuvel::LearnedChord::maxNotes);
    for (int i = 0; i < chord.count; ++i)
        chord.notes[(size_t) i] = (uint8_t) voiced.notes[(size_t) i];
    return chord;
}
