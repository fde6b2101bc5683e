#pragma once

// Reading a saved state: the framework's binary envelope around one line of XML. The host hands
// back whatever its project file holds, and a damaged project can make the framework's XML reader
// loop or recurse without end, so the text is checked before that reader ever sees it.

#include <juce_core/juce_core.h>

#include <memory>

/** The state's XML, or null when the envelope is wrong or its text is not plain, well-formed
    XML as the framework writes it: clean UTF-8, only the five named entities and character
    references, no declarations but the header, and elements nested at most a few levels deep. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
