#pragma once

// LearnCard is where a key is taught a chord. LEARN lays it over the chord display: it asks for
// the key that will hold the chord, then for the chord, played whole on any keyboard or clicked
// note by note on the one below and confirmed; it names the chord the key holds and the one being
// gathered, plays a held chord while PLAY is held down, and removes one. It follows the
// performer's learning, which runs on the audio thread, from the editor's timer. Learning never
// outlives the card: closing the editor ends it, and nothing it started is left sounding.
//
// Message thread only.

#include "performer/ChordLearner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginCore;

namespace nuvel::editor
{
class LearnCard : public juce::Component
{
public:
    explicit LearnCard (PluginCore& plugin);
    ~LearnCard() override;

    /** Begins learning, from the next key pressed. */
    void start();

    /** Follows the learning; from the editor's timer. */
    void refresh();

    /** The notes gathered so far, for the keyboard to show; none while not learning. */
    bool isGathered (int note) const noexcept;

    /** What the card says: large, beneath it (for a key: the chord it holds, and the chord being
        played, named as its notes go down), and small. */
    struct Texts
    {
        juce::String headline, subline, text;
    };

    Texts texts() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    enum class Step
    {
        closed,
        learning,
        done // what became of it, for a moment
    };

    void finish (const juce::String& headline, const juce::String& text);
    void close();
    void setAuditioning (bool shouldPlay);
    void updateButtons();

    PluginCore& plugin;
    Step step = Step::closed;
    nuvel::ChordLearner::Progress progress;
    uint32_t takenBefore = 0, refusedBefore = 0;
    int refusedTicks = 0;
    int doneTicks = 0;
    bool auditioning = false;
    juce::String doneHeadline, doneText;

    juce::TextButton confirmButton { "CONFIRM" };
    juce::TextButton cancelButton { "CANCEL" };
    juce::TextButton playButton { "PLAY" };
    juce::TextButton removeButton { "REMOVE" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnCard)
};
} // namespace nuvel::editor
