#pragma once

// NuvelEditor is the window of both plug-ins. All its widgets sit on one 1120 x 820 design canvas
// that is scaled uniformly to the window, so resizing never re-lays anything out. Widgets are
// bound to the parameters; a 24 Hz timer refreshes what parameters cannot carry: the chord
// display, the level meter, the preset selector, the harmony pads and the takes. Each tick
// compares what it would show with what is shown and repaints only the parts that differ, so a
// window where nothing changes paints nothing. Nuvel's window has the sound section and the level
// meter; Nuvel Chords' window, which makes no sound, shows the keys it sends on in their place.
// Both keep what was played in a take strip, from which a take (or the chord display's chord) is
// dragged into the DAW as a MIDI file. Both play a progression from one key: the chord display
// shows its chords with the one playing lit, and drags a pass of it out; a MIDI file dropped on
// the window becomes the progression. The host may open and close the editor any number of
// times; everything it shows is read back from the processor.
//
// Zoom: the window is the design size times the user's zoom (75 to 300 %, chosen in the header's
// zoom menu and kept as the zoom of new windows) times the host's scale (a VST3 host's content
// scale, an LV2 host's ui:scaleFactor, which the framework applies to the editor as a whole). The
// menu shows the user's zoom: on a HiDPI screen whose host scales plug-ins by 2, 100 % is twice the
// design size in the screen's pixels, as every other plug-in there. A window opens at the largest
// zoom up to the chosen one that fits the screen's work area; the choice itself is kept. Dragging
// the corner sizes the window freely within the zoom range. Pop-overs, menus, tooltips and text
// fields all live on the canvas or scale with it, so they keep the window's zoom.
//
// The editor runs on the message thread only and reaches the audio thread only through the
// parameters, the plug-in core's and processor's atomics and the takes the core collects.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class PluginCore;

class NuvelEditor : public juce::AudioProcessorEditor,
                    public juce::FileDragAndDropTarget,
                    public juce::Timer
{
public:
    /** Nuvel's window: the chord controls, the sound section and the meter of outputLevel. */
    NuvelEditor (PluginCore& plugin, const std::atomic<float>& outputLevel);

    /** Nuvel Chords' window: the chord controls and the keys being sent (key k is bit k % 64 of word k / 64). */
    NuvelEditor (PluginCore& plugin, const std::array<std::atomic<uint64_t>, 2>& keysOut);

    ~NuvelEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    /** The host's scale, as the wrappers give it; the window then fits the screen again. */
    void setScaleFactor (float newScale) override;

    /** Files dragged over the window: a MIDI file becomes the progression, a progression file is
        loaded; anything else is refused, saying why, so every drop is taken. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** What the chord display tells of a file (a chord set chosen, a file dropped); empty once
        put away. */
    juce::String noticeShown() const;

private:
    struct Impl;

    /** Sizes the window, makes it resizable as a whole and starts the refresh, once impl exists. */
    void open();

    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvelEditor)
};
