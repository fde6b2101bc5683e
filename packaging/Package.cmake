# The Debian package of both plug-ins, the Standalone program and nuvel-render: `make package`
# builds the documents below and runs CPack's DEB generator on these install rules. The rules name
# the plug-in and program targets' own artefacts, so they hold wherever the build puts its code.

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE NUVEL_PACKAGE_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT NUVEL_PACKAGE_ARCHITECTURE)
    return()
endif()

set(NUVEL_PACKAGE_SOURCE "${CMAKE_CURRENT_LIST_DIR}")
set(NUVEL_PACKAGE_DOCUMENTS "${CMAKE_BINARY_DIR}/package-documents")
set(NUVEL_PACKAGE_FILE "${CMAKE_BINARY_DIR}/nuvel_${PROJECT_VERSION}_${NUVEL_PACKAGE_ARCHITECTURE}.deb")

# Where Linux hosts look for plug-ins system-wide. Debian installs shared objects without the
# executable bit.
foreach(plugin Nuvel NuvelChords)
    foreach(format VST3 LV2)
        string(TOLOWER "${format}" folder)
        install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:${plugin}_${format},JUCE_PLUGIN_ARTEFACT_FILE>>"
                DESTINATION "lib/${folder}"
                FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
endforeach()

install(PROGRAMS "$<TARGET_FILE:Nuvel_Standalone>" DESTINATION bin RENAME nuvel)
install(TARGETS nuvel-render RUNTIME DESTINATION bin)

install(FILES "${NUVEL_PACKAGE_SOURCE}/nuvel.desktop" DESTINATION share/applications)
install(FILES "${NUVEL_PACKAGE_SOURCE}/nuvel.svg" DESTINATION share/icons/hicolor/scalable/apps)
install(FILES "${NUVEL_PACKAGE_SOURCE}/copyright" DESTINATION share/doc/nuvel)

# The manual pages and the changelog, compressed as Debian keeps them; nuvel-render's page is
# made from its own --help, so the two never disagree.
add_custom_command(
    OUTPUT "${NUVEL_PACKAGE_DOCUMENTS}/nuvel-render.1.gz" "${NUVEL_PACKAGE_DOCUMENTS}/nuvel.1.gz"
           "${NUVEL_PACKAGE_DOCUMENTS}/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${NUVEL_PACKAGE_DOCUMENTS}"
    COMMAND help2man --no-info --version-string=${PROJECT_VERSION}
            "--name=render MIDI through the Nuvel chord instrument to WAV and MIDI files"
            "--output=${NUVEL_PACKAGE_DOCUMENTS}/nuvel-render.1" "$<TARGET_FILE:nuvel-render>"
    COMMAND "${CMAKE_COMMAND}" -E copy "${NUVEL_PACKAGE_SOURCE}/nuvel.1" "${NUVEL_PACKAGE_SOURCE}/changelog"
            "${NUVEL_PACKAGE_DOCUMENTS}"
    COMMAND gzip -9nf "${NUVEL_PACKAGE_DOCUMENTS}/nuvel-render.1" "${NUVEL_PACKAGE_DOCUMENTS}/nuvel.1"
            "${NUVEL_PACKAGE_DOCUMENTS}/changelog"
    DEPENDS nuvel-render "${NUVEL_PACKAGE_SOURCE}/nuvel.1" "${NUVEL_PACKAGE_SOURCE}/changelog"
    VERBATIM)
add_custom_target(nuvel_package_documents
    DEPENDS "${NUVEL_PACKAGE_DOCUMENTS}/nuvel-render.1.gz" "${NUVEL_PACKAGE_DOCUMENTS}/nuvel.1.gz"
            "${NUVEL_PACKAGE_DOCUMENTS}/changelog.gz")

install(FILES "${NUVEL_PACKAGE_DOCUMENTS}/nuvel-render.1.gz" "${NUVEL_PACKAGE_DOCUMENTS}/nuvel.1.gz"
        DESTINATION share/man/man1)
install(FILES "${NUVEL_PACKAGE_DOCUMENTS}/changelog.gz" DESTINATION share/doc/nuvel)

# Stripped as Debian strips: symbols and the compiler's notes go, the dynamic symbols stay.
install(CODE "set(NUVEL_STRIP \"${CMAKE_STRIP}\")")
install(SCRIPT "${NUVEL_PACKAGE_SOURCE}/StripInstalled.cmake")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nuvel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Brenic Instruments")
set(CPACK_PACKAGE_CONTACT "Brenic Instruments <packages@brenicinstruments.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "${NUVEL_PACKAGE_ARCHITECTURE}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://brenicinstruments.example")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the binaries link; the framework opens X11's and JACK's itself when it runs, so
# those are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "jackd")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[chord instrument and chord MIDI effect, as VST3 and LV2 plug-ins
Nuvel is a chord instrument: every key played becomes the root of a chord,
built from its chord type or key and scale, inversion, spacing, octave, voice
leading, one added extension and a separate bass note, and played as a block
chord, a strum, an arpeggio or a pulse in time with the host. Its own
48-voice synthesizer with three sound engines, chorus, delay and reverb voices
it. Twelve factory presets; hardware pads and knobs through MIDI learn.

Nuvel Chords is the same chord engine as a MIDI effect: put it before any
instrument, and every key reaches that instrument as the chord Nuvel would
play.

This package holds both as VST3 and LV2 plug-ins, Nuvel as a program of its
own (nuvel), and nuvel-render, which plays MIDI files through Nuvel into WAV
and MIDI files.]])

include(CPack)

# Reads the package once `make package` has built it.
add_test(NAME DebianPackage.FilesControlFieldsAndPlugins
         COMMAND bash "${CMAKE_SOURCE_DIR}/tests/packaging/check-package.sh" "${NUVEL_PACKAGE_FILE}"
                 "${PROJECT_VERSION}" "${CMAKE_BINARY_DIR}" "${NUVEL_LV2_URI}" "${NUVEL_CHORDS_LV2_URI}")
set_tests_properties(DebianPackage.FilesControlFieldsAndPlugins PROPERTIES SKIP_RETURN_CODE 77)
