# The window icon and the two typefaces, compiled into the plug-in as BinaryData::icon_png,
# BinaryData::PlayRegular_ttf and BinaryData::PlayBold_ttf.
juce_add_binary_data(HalvaneResources
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/icon.png
        ${CMAKE_CURRENT_LIST_DIR}/Play-Regular.ttf
        ${CMAKE_CURRENT_LIST_DIR}/Play-Bold.ttf)

# Debian's JUCE builds binary data without -fPIC, which the VST3 shared object cannot link.
set_target_properties(HalvaneResources PROPERTIES POSITION_INDEPENDENT_CODE ON)

target_link_libraries(Halvane PRIVATE HalvaneResources)

# The module carries the resources whole, whether or not any code in it reads them yet.
target_link_options(Halvane_VST3
    PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:HalvaneResources>" "LINKER:--no-whole-archive")
