# The host has its own JUCE and none of the plug-in's code, as a third-party host would.
juce_add_console_app(halvane_test_host PRODUCT_NAME "halvane_test_host")
target_sources(halvane_test_host
    PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/TestHostMain.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostedPlugin.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HostedPluginEditor.cpp)
target_include_directories(halvane_test_host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_compile_definitions(halvane_test_host
    PRIVATE
        JUCE_PLUGINHOST_VST3=1
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0)
target_link_libraries(halvane_test_host
    PRIVATE
        juce::juce_audio_processors
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

if(NOT WIN32)
    # Xlib itself, to live through X errors as a host application does.
    find_package(X11 REQUIRED)
    target_sources(halvane_test_host PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support/XWindows.cpp)
    target_link_libraries(halvane_test_host PRIVATE X11::X11)
endif()
