#pragma once

// ClipFiles is how a clip leaves the editor as a standard MIDI file: dragged out of the window
// into a DAW or a file manager, or saved where the user chooses. A dragged file has to exist
// before the drag starts, so it is written first into a folder of the user's cache. Files are
// named for a person: what they hold and when ("Nuvel take 14-32 C F G C.mid"), made from the
// clip's own chord names and never from any other text from outside; the same clip is the same
// file, and another clip under the same name gets a number. Only the newest files there are kept.
// A clip without notes writes nothing.
//
// The folder, the drag and the save dialog are open members, so tests put the files into a
// folder of their own and receive the drag and the dialog instead of the desktop.
//
// Message thread only.

#include "performer/Takes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace nuvel::editor
{
/** A clip and the words its file name begins with ("Nuvel take 14-32"); its chords follow. */
struct TitledClip
{
    nuvel::Clip clip;
    juce::String title;
};

class ClipFiles
{
public:
    /** The dragged files kept in the folder; the oldest go. */
    static constexpr int filesKept = 32;

    /** The user's cache folder for them: $XDG_CACHE_HOME/nuvel/takes, or ~/.cache/nuvel/takes when
        that is not set (on Linux; the platform's own cache folder elsewhere). */
    static juce::File userCacheFolder();

    /** The name of a clip's file, without its extension: the title, then the names of its chords
        as they change, as far as a file name should go. */
    static juce::String fileNameOf (const TitledClip& titled);

    /** Where SAVE MIDI opens: the folder the last save went to, else the user's music folder
        (XDG_MUSIC_DIR), else the home folder. */
    static juce::File saveFolder();

    ClipFiles();
    ~ClipFiles();

    /** Writes the clip into the folder under its name and keeps the newest filesKept of the files
        there. Returns the file, or none when the clip has no notes or it cannot be written. */
    juce::File writeToFolder (const TitledClip& titled);

    /** Writes the clip into the folder and drags that file out of source. False when nothing was written. */
    bool drag (const TitledClip& titled, juce::Component& source);

    /** Asks where to save the clip, then writes it there; done receives what to tell the user, and
        whether it failed. A clip without notes asks nothing. */
    void save (const TitledClip& titled, std::function<void (const juce::String& outcome, bool failed)> done);

    juce::File folder = userCacheFolder();

    /** Drags a written file out of the window (the framework's external file drag). */
    std::function<void (const juce::File& file, juce::Component& source)> startDrag;

    /** Shows a dialog for a file to save, starting at suggestion, and calls chosen with the file
        (none when cancelled). The framework's asynchronous file chooser. */
    std::function<void (const juce::File& suggestion, std::function<void (const juce::File&)> chosen)> chooseFileToSave;

private:
    void keepNewestFiles() const;

    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (ClipFiles)
};

/** Whether a clip holds any note, so that writing it makes sense. */
bool hasNotes (const nuvel::Clip& clip);

/** Writes data into file, replacing what was there. Returns the system's reason when it fails. */
juce::Result writeFile (const juce::File& file, const juce::MemoryBlock& data);
} // namespace nuvel::editor
