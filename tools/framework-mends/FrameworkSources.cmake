# What the framework mends share: finding a source of one of the framework's targets, replacing a
# piece of its text exactly once, writing the mended copy into the build tree, and building the
# target from that copy.

# The path of the source of a framework target whose file name is file_name.
function(nuvel_framework_source target file_name out_variable)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FILTER sources INCLUDE REGEX "/${file_name}$")
    list(LENGTH sources found)
    if(NOT found EQUAL 1)
        message(FATAL_ERROR "The framework's source ${file_name} was not found")
    endif()
    set(${out_variable} "${sources}" PARENT_SCOPE)
endfunction()

# Builds a framework target from a mended copy of its source file_name.
function(nuvel_use_mended_source target file_name mended)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(FILTER sources EXCLUDE REGEX "/${file_name}$")
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources};${mended}")
endfunction()

# Replaces a piece of the framework's text exactly once, or stops the build: a framework that
# changed must be looked at again.
function(nuvel_replace_once text_variable before after)
    string(FIND "${${text_variable}}" "${before}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The framework's source no longer reads as expected near: ${before}")
    endif()
    string(REPLACE "${before}" "${after}" replaced "${${text_variable}}")
    set(${text_variable} "${replaced}" PARENT_SCOPE)
endfunction()

# Writes a mended copy only when it changes, so that configuring again compiles nothing again, and
# configures again when the framework's original changes.
function(nuvel_write_mended_source path text original)
    file(WRITE "${path}.new" "${text}")
    configure_file("${path}.new" "${path}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")
endfunction()
