# The plug-in's identity and the deliverables built from one shared-code target.

set(HALVANE_FORMATS VST3)

if(HALVANE_AAX_SDK)
    # Only where the user brings their own AAX SDK; JUCE builds AAX on Windows and macOS only.
    juce_set_aax_sdk_path("${HALVANE_AAX_SDK}")
    list(APPEND HALVANE_FORMATS AAX)
endif()

juce_add_plugin(Halvane
    PRODUCT_NAME "Halvane"
    COMPANY_NAME "Brevik Plugins"
    COMPANY_EMAIL "support@example.invalid"
    COMPANY_WEBSITE "https://example.invalid"
    VERSION 1.3.0
    PLUGIN_MANUFACTURER_CODE Brvk
    PLUGIN_CODE Kz4w
    FORMATS ${HALVANE_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Spatial Fx Ambisonics
    AAX_IDENTIFIER com.BrevikPlugins.Halvane
    COPY_PLUGIN_AFTER_BUILD FALSE)

# JUCE's helper always moves "Fx" to the front; hosts must see the category as written.
get_target_property(halvane_defs Halvane COMPILE_DEFINITIONS)
list(TRANSFORM halvane_defs REPLACE "^JucePlugin_Vst3Category=.*$" "JucePlugin_Vst3Category=\"Spatial|Fx|Ambisonics\"")
set_target_properties(Halvane PROPERTIES COMPILE_DEFINITIONS "${halvane_defs}")
get_target_property(halvane_iface_defs Halvane INTERFACE_COMPILE_DEFINITIONS)
list(TRANSFORM halvane_iface_defs REPLACE "^JucePlugin_Vst3Category=.*$" "JucePlugin_Vst3Category=\"Spatial|Fx|Ambisonics\"")
set_target_properties(Halvane PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${halvane_iface_defs}")

target_compile_definitions(Halvane
    PUBLIC
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        # The overlay window is see-through on X11 only through XRender under a compositor.
        JUCE_USE_XRENDER=1
        # Debug builds hand failed assertions to juce::Logger, which prints them as before unless
        # a program installs a logger: the test programs do, to fail the test during which one
        # fires (tests/support/AssertionsFailTests.cpp).
        $<$<CONFIG:Debug>:JUCE_LOG_ASSERTIONS=1>)

target_include_directories(Halvane PUBLIC "${CMAKE_SOURCE_DIR}")

# Gains and samples must come out the same on every build: no fused multiply-adds.
target_compile_options(Halvane PUBLIC -ffp-contract=off)

target_link_libraries(Halvane
    PRIVATE
        juce::juce_audio_processors
        juce::juce_gui_extra
    PUBLIC
        Boost::headers
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

include(engine/engine.cmake)
include(link/link.cmake)
include(ui/ui.cmake)
include(resources/resources.cmake)

# Where the built VST3 bundle lies, for the tests that load it as a host would.
set(HALVANE_VST3_BUNDLE "$<TARGET_FILE_DIR:Halvane_VST3>/../..")
