# JUCE configuration shared by every target, and the JUCE module libraries the
# headless targets (engine tests, benchmarks, fuzzers) link instead of the plug-in.

# Our own warning set. JUCE's module sources are compiled without it: targets that
# are all ours link nubo_warnings, targets that also compile JUCE modules mark their
# own sources with nubo_warn_sources().
set(NUBO_WARNING_FLAGS -Wall -Wextra -Wshadow -Woverloaded-virtual -Wnon-virtual-dtor)
add_library(nubo_warnings INTERFACE)
target_compile_options(nubo_warnings INTERFACE ${NUBO_WARNING_FLAGS})

function(nubo_warn_sources target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(own)
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
        if(path MATCHES "^${PROJECT_SOURCE_DIR}/" AND NOT path MATCHES "^${CMAKE_BINARY_DIR}/")
            list(APPEND own "${path}")
        endif()
    endforeach()
    set_source_files_properties(${own} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${NUBO_WARNING_FLAGS}")
endfunction()

# Settings every JUCE module compile in the project shares, so that objects built
# for the headless libraries and for the plug-in agree.
set(NUBO_JUCE_DEFINITIONS
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# Header-only view of the JUCE modules the engine uses: include paths and module
# flags without the module sources, which whoever links the engine compiles.
add_library(nubo_juce_dsp_headers INTERFACE)
target_include_directories(nubo_juce_dsp_headers SYSTEM INTERFACE
    $<TARGET_PROPERTY:juce::juce_dsp,INTERFACE_JUCE_MODULE_PATH>)
target_compile_definitions(nubo_juce_dsp_headers INTERFACE
    ${NUBO_JUCE_DEFINITIONS}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1
    JUCE_MODULE_AVAILABLE_juce_audio_formats=1
    JUCE_MODULE_AVAILABLE_juce_dsp=1
    $<IF:$<CONFIG:DEBUG>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)

# The same view with the data structures and events modules, for the readers of saved
# states and preset files.
add_library(nubo_juce_state_headers INTERFACE)
target_link_libraries(nubo_juce_state_headers INTERFACE nubo_juce_dsp_headers)
target_compile_definitions(nubo_juce_state_headers INTERFACE
    JUCE_MODULE_AVAILABLE_juce_events=1
    JUCE_MODULE_AVAILABLE_juce_data_structures=1)

# nubo_juce_library(<name> <modules...>): a static library that compiles the
# given JUCE modules once and passes their headers and flags on to its users.
function(nubo_juce_library name)
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${ARGN}
        PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(${name} PUBLIC ${NUBO_JUCE_DEFINITIONS})
    target_include_directories(${name} SYSTEM INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE
        $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # Debian's JUCE decodes images with the system's libpng and libjpeg.
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(${name} PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
endfunction()

# Core, audio and DSP only: what the engine needs without the plug-in or a GUI.
nubo_juce_library(nubo_juce_headless juce::juce_dsp)
