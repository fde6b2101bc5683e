#include "editor/ClipFiles.h"

#include "chords/MidiClipFile.h"
#include "chords/UserFolders.h"

#include <algorithm>

namespace nuvel::editor
{
namespace
{
// Its own files, now and as earlier versions named them; nothing else in the folder is touched.
constexpr auto ownFiles = "Nuvel *.mid;nuvel-*.mid";

// A name this long says enough; the chords after it are left out.
constexpr int longestName = 80;

// How many clips may share a name before the folder is taken as full of them.
constexpr int mostNumbered = 99;

juce::File userCacheRoot()
{
#if JUCE_MAC
    return juce::File ("~/Library/Caches");
#elif JUCE_WINDOWS
    return juce::File::getSpecialLocation (juce::File::windowsLocalAppData);
#else
    return userFolders::baseFolder ("XDG_CACHE_HOME", ".cache");
#endif
}

/** A chord's name as a part of a file name: a slash chord reads "over", and no character that a
    file system would refuse or take for a folder is left. */
juce::String fileWordOf (const juce::String& chordName)
{
    return chordName.replace ("/", " over ").removeCharacters ("\\:*?\"<>|").trim();
}

// The last folder a save went to, for every window of the process.
juce::File& lastSaveFolder()
{
    static juce::File folder;
    return folder;
}
} // namespace

bool hasNotes (const nuvel::Clip& clip)
{
    return std::any_of (clip.events.begin(), clip.events.end(), [] (const nuvel::ClipEvent& event) { return event.status != 0; });
}

juce::Result writeFile (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::FileOutputStream stream (file);
    if (stream.failedToOpen())
        return stream.getStatus();

    stream.setPosition (0);
    stream.truncate();
    stream.write (data.getData(), data.getSize());
    stream.flush();
    return stream.getStatus();
}

juce::File ClipFiles::userCacheFolder()
{
    return userCacheRoot().getChildFile ("nuvel").getChildFile ("takes");
}

juce::String ClipFiles::fileNameOf (const TitledClip& titled)
{
    auto name = titled.title;
    juce::String previous;

    for (const auto& marker : titled.clip.markers)
    {
        const auto word = fileWordOf (juce::String::fromUTF8 (marker.name.c_str()));
        if (word.isEmpty() || word == previous)
            continue;

        if (name.length() + 1 + word.length() > longestName)
            break;

        name << " " << word;
        previous = word;
    }

    return name;
}

juce::File ClipFiles::saveFolder()
{
    if (lastSaveFolder().isDirectory())
        return lastSaveFolder();

    if (const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory); music.isDirectory())
        return music;

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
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

juce::File ClipFiles::writeToFolder (const TitledClip& titled)
{
    if (! hasNotes (titled.clip) || ! folder.createDirectory().wasOk())
        return {};

    // The same clip finds its own file; another clip under the same name takes the next number.
    const auto data = midiFileOf (titled.clip);
    const auto name = fileNameOf (titled);

    for (int number = 1; number <= mostNumbered; ++number)
    {
        const auto file = folder.getChildFile ((number == 1 ? name : name + " " + juce::String (number)) + ".mid");
        juce::MemoryBlock existing;

        if (file.existsAsFile() && (! file.loadFileAsData (existing) || existing != data))
            continue;

        if (! file.existsAsFile() && writeFile (file, data).failed())
            return {};

        // A file found again is the newest again.
        file.setLastModificationTime (juce::Time::getCurrentTime());
        keepNewestFiles();
        return file;
    }

    return {};
}

void ClipFiles::keepNewestFiles() const
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, ownFiles);
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getLastModificationTime() > b.getLastModificationTime();
    });

    for (int i = filesKept; i < files.size(); ++i)
        files.getReference (i).deleteFile();
}

bool ClipFiles::drag (const TitledClip& titled, juce::Component& source)
{
    const auto file = writeToFolder (titled);
    if (file == juce::File())
        return false;

    startDrag (file, source);
    return true;
}

void ClipFiles::save (const TitledClip& titled, std::function<void (const juce::String& outcome, bool failed)> done)
{
    if (! hasNotes (titled.clip))
        return;

    const auto suggestion = saveFolder().getChildFile (fileNameOf (titled) + ".mid");

    // The take as it is now: what is played while the dialog is open is not in it.
    chooseFileToSave (suggestion, [data = midiFileOf (titled.clip), done] (const juce::File& chosen)
    {
        if (chosen == juce::File())
            return;

        const auto file = chosen.hasFileExtension (".mid;.midi") ? chosen : chosen.withFileExtension (".mid");
        const auto written = writeFile (file, data);

        if (written.wasOk())
            lastSaveFolder() = file.getParentDirectory();

        done (written.wasOk() ? "Saved " + file.getFileName()
                              : "Could not save " + file.getFileName() + ": " + written.getErrorMessage(),
              written.failed());
    });
}
} // namespace nuvel::editor
