# Run at install time while CPack builds the package: strips every ELF file installed, as Debian's
# own tools do. Executables lose their symbols, shared objects (the plug-ins) all but the dynamic
# ones a host loads them by; both lose the compiler's comment and note sections.
if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE nuvelInstalled LIST_DIRECTORIES false "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*")
    foreach(nuvelFile IN LISTS nuvelInstalled)
        file(READ "${nuvelFile}" nuvelMagic LIMIT 4 HEX)
        if(nuvelMagic STREQUAL "7f454c46")
            set(nuvelOptions --remove-section=.comment --remove-section=.note)
            if(nuvelFile MATCHES "\\.so$")
                list(APPEND nuvelOptions --strip-unneeded)
            endif()
            execute_process(COMMAND "${NUVEL_STRIP}" ${nuvelOptions} "${nuvelFile}" COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endforeach()
endif()
