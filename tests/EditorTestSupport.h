#pragma once

// Shared pieces of the editor tests: an editor open on a fresh processor, on top of the generic
// component helpers.

#include "ComponentTestSupport.h"
#include "EditorStyle.h"
#include "EditorWidgets.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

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

    NuvelProcessor processor;
    std::unique_ptr<NuvelEditor> editor = std::make_unique<NuvelEditor> (processor);
};
} // namespace editorTests
