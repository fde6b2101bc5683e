# The framework's X11 drag source adds the dragged data's type to its list at every drag and never
# empties the list, so the n-th drag out of a window offers "text/uri-list" n times. This builds
# the framework's GUI module from a copy whose drag source offers each drag's type once. The
# module's other sources are read from where they are.

include(${CMAKE_CURRENT_LIST_DIR}/FrameworkSources.cmake)

function(nuvel_mend_external_drag_types)
    nuvel_framework_source(juce_gui_basics juce_gui_basics.cpp module_source)
    get_filename_component(module_folder "${module_source}" DIRECTORY)
    set(mended_folder "${CMAKE_BINARY_DIR}/framework-mends/juce_gui_basics")

    # The module's own file, unchanged: its quoted includes find the mended drag source beside it
    # first, and everything else in the module's folder.
    file(READ "${module_source}" module_text)
    nuvel_write_mended_source("${mended_folder}/juce_gui_basics.cpp" "${module_text}" "${module_source}")

    set(original "${module_folder}/native/x11/juce_linux_X11_DragAndDrop.cpp")
    file(READ "${original}" text)
    nuvel_replace_once(text "        allowedTypes.add (XWindowSystemUtilities::Atoms::getCreating (display, isText ? \"text/plain\" : \"text/uri-list\"));\n"
        "        allowedTypes.clearQuick();\n        allowedTypes.add (XWindowSystemUtilities::Atoms::getCreating (display, isText ? \"text/plain\" : \"text/uri-list\"));\n")
    nuvel_write_mended_source("${mended_folder}/native/x11/juce_linux_X11_DragAndDrop.cpp" "${text}" "${original}")

    nuvel_use_mended_source(juce_gui_basics juce_gui_basics.cpp "${mended_folder}/juce_gui_basics.cpp")
    set_source_files_properties("${mended_folder}/juce_gui_basics.cpp" PROPERTIES INCLUDE_DIRECTORIES "${module_folder}")
endfunction()
