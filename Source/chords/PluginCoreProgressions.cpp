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
    host.hasTempo = host.tempo > 0.0;

    const auto key = performer.progressionKey.load();
    return progressionPass (key >= 0 ? key : progression().tonic, host, capture.sampleRate()).clip;
}
