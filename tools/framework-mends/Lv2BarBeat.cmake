# The framework's LV2 wrapper reads the host's position from time:beat alone and drops time:bar's
# partner, time:barBeat. Hosts on a JACK transport send the bar and the beat within it and no
# running beat, so a plug-in never learns where in the bar it is; and time:beat counts beats of
# the meter's unit, not quarter notes. This writes a copy of the wrapper that, given the bar, the
# beat within it and the meter, gives the position and the bar's start in quarter notes, and
# builds the LV2 plug-ins from that copy.

# Replaces a piece of the framework's text exactly once, or stops the build: a framework that
# changed must be looked at again.
function(_nuvel_replace_once text_variable before after)
    string(FIND "${${text_variable}}" "${before}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The framework's source no longer reads as expected near: ${before}")
    endif()
    string(REPLACE "${before}" "${after}" replaced "${${text_variable}}")
    set(${text_variable} "${replaced}" PARENT_SCOPE)
endfunction()

function(nuvel_mend_lv2_bar_beat)
    set(wrapper_target juce_audio_plugin_client_LV2)
    get_target_property(sources ${wrapper_target} INTERFACE_SOURCES)
    list(FILTER sources INCLUDE REGEX "/juce_audio_plugin_client_LV2\\.cpp$")
    list(LENGTH sources found)
    if(NOT found EQUAL 1)
        message(FATAL_ERROR "The framework's LV2 wrapper source was not found")
    endif()

    get_filename_component(client_folder "${sources}" DIRECTORY)
    set(original "${client_folder}/LV2/juce_LV2_Client.cpp")
    file(READ "${original}" text)

    _nuvel_replace_once(text "        const LV2_Atom* atomBar            = nullptr;\n"
        "        const LV2_Atom* atomBar            = nullptr;\n        const LV2_Atom* atomBarBeat        = nullptr;\n")
    _nuvel_replace_once(text "{ mLV2_TIME__bar,               &atomBar },\n"
        "{ mLV2_TIME__bar,               &atomBar },\n                                        { mLV2_TIME__barBeat,           &atomBarBeat },\n")
    _nuvel_replace_once(text "    X (LV2_TIME__bar)\n" "    X (LV2_TIME__bar)\n    X (LV2_TIME__barBeat)\n")
    _nuvel_replace_once(text "        info->setBarCount (parser.parseNumericAtom<int64_t> (atomBar));\n"
        "        info->setBarCount (parser.parseNumericAtom<int64_t> (atomBar));

        // The bar and the beat within it place the host in quarter notes, in any meter.
        const auto bar = parser.parseNumericAtom<double> (atomBar);
        const auto barBeat = parser.parseNumericAtom<double> (atomBarBeat);

        if (bar.hasValue() && barBeat.hasValue() && numerator.hasValue() && denominator.hasValue() && *denominator > 0)
        {
            const auto quartersPerBeat = 4.0 / (double) *denominator;
            const auto barStart = *bar * (double) *numerator * quartersPerBeat;
            info->setPpqPositionOfLastBarStart (barStart);
            info->setPpqPosition (barStart + *barBeat * quartersPerBeat);
        }
")

    set(mended "${CMAKE_BINARY_DIR}/framework-mends/juce_audio_plugin_client_LV2.cpp")
    # Written only when it changes, so that configuring again compiles nothing again.
    file(WRITE "${mended}.new" "${text}")
    configure_file("${mended}.new" "${mended}" COPYONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}")

    get_target_property(all_sources ${wrapper_target} INTERFACE_SOURCES)
    list(FILTER all_sources EXCLUDE REGEX "/juce_audio_plugin_client_LV2\\.cpp$")
    set_target_properties(${wrapper_target} PROPERTIES INTERFACE_SOURCES "${all_sources};${mended}")
endfunction()
