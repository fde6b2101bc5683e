#pragma once

// NuvelEditor is the plug-in's window. All its widgets sit on one 1120 x 820 design canvas that
// is scaled uniformly to the window, so resizing never re-lays anything out. Widgets are bound to
// the parameters; a 24 Hz timer refreshes what parameters cannot carry: the chord display, the
// level meter, the preset selector and the harmony pads. The host may open and close the editor
// any number of times; everything it shows is read back from the processor.
//
// The editor runs on the message thread only and reaches the audio thread only through the
// parameters and the processor's atomics.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class NuvelProcessor;

class NuvelEditor : public juce::AudioProcessorEditor,
                    public juce::Timer
{
public:
    explicit NuvelEditor (NuvelProcessor& processor);
    ~NuvelEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvelEditor)
};
