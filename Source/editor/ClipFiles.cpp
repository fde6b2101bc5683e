#include "editor/ClipFiles.h"

#include "chords/MidiClipFile.h"

#include <algorithm>

namespace nuvel::editor
{
namespace
{
constexpr auto filePattern = "nuvel-*.mid";

/** FNV-1a over the file's bytes: a name that only the same clip gets. */
juce::String digestOf (const juce::MemoryBlock& data)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < data.getSize(); ++i)
        hash = (hash ^ (uint8_t) data[i]) * 0x100000001b3ull;

    return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
}

juce::File userCacheRoot()
{
#if JUCE_MAC
    return juce::File ("~/Library/Caches");
#elif JUCE_WINDOWS
    return juce::File::getSpecialLocation (juce::File::windowsLocalAppData);
#else
    // A relative XDG_CACHE_HOME is invalid and ignored, as the base directory rules say.
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {});
    if (juce::File::isAbsolutePath (configured))
        return juce::File (configured);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
#endif
}
} // namespace

bool hasNotes (const nuvel::Clip& clip)
{
    return std::any_of (clip.events.begin(), clip.events.end(), [] (const nuvel::ClipEvent& event) { return event.status != 0; });
}

juce::File ClipFiles::userCacheFolder()
{
    return userCacheRoot().getChildFile ("nuvel").getChildFile ("takes");
}

ClipFiles::ClipFiles()
{
    startDrag = [] (const juce::File& file, juce::Component& source)
    {
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ file.getFullPathName() }, false, &source);
    };

    chooseFileToSave = [this] (const juce::File& suggestion, std::function<void (const juce::File&)> chosen)
    {
        chooser = std::make_unique<juce::FileChooser> ("Save the take as a MIDI file", suggestion, "*.mid");
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [chosen] (const juce::FileChooser& dialog) { chosen (dialog.getResult()); });
    };
}

ClipFiles::~ClipFiles() = default;

juce::File ClipFiles::writeToFolder (const nuvel::Clip& clip, const char* kind)
{
    if (! hasNotes (clip) || ! folder.createDirectory().wasOk())
        return {};

    const auto data = midiFileOf (clip);
    const auto file = folder.getChildFile (juce::String ("nuvel-") + kind + "-" + digestOf (data) + ".mid");
    if (! file.replaceWithData (data.getData(), data.getSize()))
        return {};

    keepNewestFiles();
    return file;
}

void ClipFiles::keepNewestFiles() const
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, filePattern);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getLastModificationTime() > b.getLastModificationTime();
    });

    for (int i = filesKept; i < files.size(); ++i)
        files.getReference (i).deleteFile();
}

bool ClipFiles::drag (const nuvel::Clip& clip, const char* kind, juce::Component& source)
{
    const auto file = writeToFolder (clip, kind);
    if (file == juce::File())
        return false;

    startDrag (file, source);
    return true;
}

void ClipFiles::save (const nuvel::Clip& clip, std::function<void (const juce::String& outcome)> done)
{
    if (! hasNotes (clip))
        return;

    const auto suggestion = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Nuvel take.mid");

    // The take as it is now: what is played while the dialog is open is not in it.
    chooseFileToSave (suggestion, [data = midiFileOf (clip), done] (const juce::File& chosen)
    {
        if (chosen == juce::File())
            return;

        const auto file = chosen.hasFileExtension (".mid;.midi") ? chosen : chosen.withFileExtension (".mid");
        done (file.replaceWithData (data.getData(), data.getSize()) ? "Saved " + file.getFileName()
                                                                     : "Could not write " + file.getFullPathName());
    });
}
} // namespace nuvel::editor
