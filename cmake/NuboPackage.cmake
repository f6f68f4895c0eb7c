# The system-wide install by the Linux conventions, and the Debian package CPack makes of
# it (scripts/package): nubo_<version>_amd64.deb.
#
#   /usr/lib/vst3/Nubo.vst3, /usr/lib/lv2/Nubo.lv2        the plug-ins (where hosts look)
#   /usr/bin/Nubo, /usr/bin/nubo-render                    the Standalone and the renderer
#   /usr/share/applications, /usr/share/icons/hicolor      the desktop entry and icons
#   /usr/share/vst3/presets/Ostrel/Nubo                    the factory presets for VST3 hosts
#   /usr/share/doc/nubo                                    copyright and changelog
#
# The package's postinst creates the shared preset folder as scripts/install does.

set(nubo_artefacts ${CMAKE_BINARY_DIR}/plugin/Nubo_artefacts/${CMAKE_BUILD_TYPE})
set(nubo_package_files ${CMAKE_BINARY_DIR}/package)

install(DIRECTORY ${nubo_artefacts}/VST3/Nubo.vst3 DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS)
install(DIRECTORY ${nubo_artefacts}/LV2/Nubo.lv2 DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS)
install(PROGRAMS ${nubo_artefacts}/Standalone/Nubo DESTINATION bin)
install(TARGETS nubo-render RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/ DESTINATION share)

# Documentation: the copyright file names the licences, with the fonts' licence in full
# (the GPL's text is in /usr/share/common-licenses); the changelog compressed, as Debian has it.
file(READ ${PROJECT_SOURCE_DIR}/node_modules/@expo-google-fonts/doto/LICENSE_FONT ofl_text)
string(REGEX REPLACE "^.*(This Font Software is licensed)" "\\1" ofl_text "${ofl_text}")
string(STRIP "${ofl_text}" ofl_text)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" ofl_text "${ofl_text}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" ofl_text "${ofl_text}")
string(REPLACE "\n" "\n " OFL_TEXT " ${ofl_text}")
configure_file(cmake/debian/copyright.in ${nubo_package_files}/copyright @ONLY)
add_custom_command(
    OUTPUT ${nubo_package_files}/changelog.gz
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/cmake/debian/changelog > ${nubo_package_files}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
add_custom_target(nubo_package_docs ALL DEPENDS ${nubo_package_files}/changelog.gz)
install(FILES ${nubo_package_files}/copyright ${nubo_package_files}/changelog.gz DESTINATION share/doc/nubo)

# The maintainer scripts run the same commands as scripts/install for the preset folder.
function(nubo_root_lib output shell_code)
    execute_process(
        COMMAND bash -c "source scripts/lib/root.sh && ${shell_code}"
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE text
        OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    set(${output} "${text}" PARENT_SCOPE)
endfunction()
nubo_root_lib(preset_folder "echo \"$preset_folder\"")
nubo_root_lib(preset_folder_commands "preset_folder_commands \"$preset_folder\"")
string(REPLACE "\n" "\n    " PRESET_FOLDER_COMMANDS "    ${preset_folder_commands}")
set(PRESET_FOLDER ${preset_folder})
get_filename_component(presets_folder ${preset_folder} DIRECTORY)
get_filename_component(company_folder ${presets_folder} DIRECTORY)
set(PRESET_FOLDERS "${preset_folder} ${presets_folder} ${company_folder}")
foreach(script postinst postrm)
    configure_file(cmake/debian/${script}.in ${nubo_package_files}/${script} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nubo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Ostrel)
set(CPACK_PACKAGE_CONTACT "Ostrel <support@ostrel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "subtractive software synthesizer (VST3, LV2, Standalone)")
set(CPACK_PACKAGE_DESCRIPTION "Nubo is a subtractive synthesizer: eight voices, each a bank of seven saws
against a detunable second saw, shared noise, a resonant ladder filter with its own
envelope, one LFO, a drive shaper and key-panned stereo output. It ships ten factory
sounds, which hosts list in their own preset browsers.
.
This package holds the VST3 and LV2 plug-ins, the Standalone application (JACK or
ALSA) with its desktop entry, and nubo-render, which renders MIDI files to WAV.")
set(CPACK_PACKAGE_FILE_NAME "nubo_${PROJECT_VERSION}_amd64")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://ostrel.example)
# The libraries the binaries link come from dpkg-shlibdeps; the framework loads the X11
# libraries when it opens a window, and JACK's when the Standalone starts (used when a
# JACK server runs).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libxss1")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libjack-jackd2-0 | libjack-0.125, jackd2 | pipewire-jack")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${nubo_package_files}/postinst ${nubo_package_files}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# Everything the install scripts and the package take from the build.
add_custom_target(nubo_install_files)
add_dependencies(nubo_install_files Nubo_All nubo-render nubo_icons nubo_vst3_presets nubo_package_docs)
