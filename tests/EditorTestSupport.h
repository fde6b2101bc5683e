#pragma once

// Shared pieces of the editor tests: an editor open on a fresh processor, Nuvel Chords' window on
// one, on top of the generic component helpers.

#include "ComponentTestSupport.h"
#include "TestParameters.h"
#include "editor/NuvelEditor.h"
#include "editor/Style.h"
#include "editor/Widgets.h"
#include "plugins/NuvelChordsProcessor.h"
#include "plugins/NuvelProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace editorTests
{
using namespace componentTests;

class EditorTest : public ::testing::Test
{
protected:
    juce::Component& canvas() { return *findFirst<nuvel::editor::Canvas> (*editor); }

    void tick() { editor->timerCallback(); }

    void SetUp() override { editor->setVisible (true); }

    // The window opens at 100 % whatever the screen the tests run on.
    StandInScreen screen { { 0, 0, 1920, 1080 } };
    NuvelProcessor processor;
    std::unique_ptr<NuvelEditor> editor = std::make_unique<NuvelEditor> (processor, processor.outputLevel);
};

/** Nuvel Chords' window on a processor ready to play at 48 kHz in blocks of 500 samples, at its
    own tempo (120 BPM), opened at 100 % whatever the screen the tests run on. */
struct ChordsWindow
{
    ChordsWindow()
    {
        editor.setVisible (true);
        processor.setPlayConfigDetails (0, 0, 48000.0, 500);
        processor.prepareToPlay (48000.0, 500);
        setParameter (processor, "sync", 0.0f);
    }

    StandInScreen screen { { 0, 0, 1920, 1080 } };
    NuvelChordsProcessor processor;
    NuvelEditor editor { processor, processor.keysOut };
};
} // namespace editorTests
