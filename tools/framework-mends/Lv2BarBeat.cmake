# The framework's LV2 wrapper reads the host's position from time:beat alone and drops time:bar's
# partner, time:barBeat. Hosts on a JACK transport send the bar and the beat within it and no
# running beat, so a plug-in never learns where in the bar it is; and time:beat counts beats of
# the meter's unit, not quarter notes. This writes a copy of the wrapper that, given the bar, the
# beat within it and the meter, gives the position and the bar's start in quarter notes, and
# builds the LV2 plug-ins from that copy.

include(${CMAKE_CURRENT_LIST_DIR}/FrameworkSources.cmake)

function(nuvel_mend_lv2_bar_beat)
    nuvel_framework_source(juce_audio_plugin_client_LV2 juce_audio_plugin_client_LV2.cpp wrapper)
    get_filename_component(client_folder "${wrapper}" DIRECTORY)
    set(original "${client_folder}/LV2/juce_LV2_Client.cpp")
    file(READ "${original}" text)

    nuvel_replace_once(text "        const LV2_Atom* atomBar            = nullptr;\n"
        "        const LV2_Atom* atomBar            = nullptr;\n        const LV2_Atom* atomBarBeat        = nullptr;\n")
    nuvel_replace_once(text "{ mLV2_TIME__bar,               &atomBar },\n"
        "{ mLV2_TIME__bar,               &atomBar },\n                                        { mLV2_TIME__barBeat,           &atomBarBeat },\n")
    nuvel_replace_once(text "    X (LV2_TIME__bar)\n" "    X (LV2_TIME__bar)\n    X (LV2_TIME__barBeat)\n")
    nuvel_replace_once(text "        info->setBarCount (parser.parseNumericAtom<int64_t> (atomBar));\n"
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
    nuvel_write_mended_source("${mended}" "${text}" "${original}")

    nuvel_use_mended_source(juce_audio_plugin_client_LV2 juce_audio_plugin_client_LV2.cpp "${mended}")
endfunction()
