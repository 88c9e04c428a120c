# What the MinGW-w64 cross-build (cmake/mingw-w64-x86_64.cmake) takes from outside the MinGW
# tree, whose find rules hide the build machine's own libraries and headers.

# JUCE's CMake support and its native juceaide are the build machine's.
if(NOT JUCE_DIR)
    file(GLOB halvane_juce_configs /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake)
    list(GET halvane_juce_configs 0 halvane_juce_config)
    get_filename_component(JUCE_DIR "${halvane_juce_config}" DIRECTORY)
    set(JUCE_DIR "${JUCE_DIR}" CACHE PATH "Directory of JUCEConfig.cmake")
endif()

# Boost.Math is headers only, so Debian's serve; but adding /usr/include would shadow MinGW's C
# headers with glibc's, so the include path is a folder that holds nothing but a link to them.
set(halvane_boost_folder "${CMAKE_BINARY_DIR}/boost-headers")
file(MAKE_DIRECTORY "${halvane_boost_folder}")
file(CREATE_LINK /usr/include/boost "${halvane_boost_folder}/boost" SYMBOLIC)
set(Boost_INCLUDE_DIR "${halvane_boost_folder}" CACHE PATH "Boost headers for the cross-build")

# Debian's JUCE uses libpng and libjpeg instead of its bundled copies; scripts/build-windows.sh
# builds both for Windows into this folder.
set(HALVANE_WINDOWS_IMAGE_LIBRARIES "" CACHE PATH "Prefix holding libpng and libjpeg built for Windows")

if(NOT EXISTS "${HALVANE_WINDOWS_IMAGE_LIBRARIES}/include/jpeglib.h")
    message(FATAL_ERROR "The Windows build needs libpng and libjpeg built for Windows: run scripts/build-windows.sh")
endif()

include_directories(SYSTEM "${HALVANE_WINDOWS_IMAGE_LIBRARIES}/include")
link_directories("${HALVANE_WINDOWS_IMAGE_LIBRARIES}/lib")

# Everything linked in statically, so the bundle needs no MinGW runtime DLL beside it. The image
# libraries go after CMake's default Windows libraries, which JUCE needs (gdi32 and the rest).
foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " -static")
endforeach()
string(APPEND CMAKE_CXX_STANDARD_LIBRARIES " -lpng16 -ljpeg -lz")
