# Lets a test or benchmark program use the plug-in's shared code exactly as it ships:
# the same compiled JUCE, the same definitions, and the JUCE headers it was built with.
function(halvane_use_shared_code target)
    target_link_libraries(${target} PRIVATE Halvane)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Halvane,COMPILE_DEFINITIONS>)
endfunction()
