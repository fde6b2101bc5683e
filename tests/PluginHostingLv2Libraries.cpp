// The LV2 host libraries (lilv and what it needs) that the framework's LV2 hosting reads bundles
// with, compiled only for the tests, as the plug-in hosting itself.

#include <juce_audio_processors/juce_audio_processors_lv2_libs.cpp>
