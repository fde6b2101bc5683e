/*
 * Tallies the parameter callbacks that reach a processor's listeners: value changes raise one
 * counter and log the parameter's index in arrival order, while gesture begins and ends have their
 * own. Nothing resets the totals, so tests compare running sums.
 */
#pragma once

// Counts what a host sees of parameter changes made from inside the plug-in.

#include <juce_audio_processors/juce_audio_processors.h>

struct HostListener : juce::AudioProcessorListener
{
    int changes = 0, gestureBegins = 0, gestureEnds = 0;
    std::vector<int> changedIndexes;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++changes;
        changedIndexes.push_back (index);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }
};
