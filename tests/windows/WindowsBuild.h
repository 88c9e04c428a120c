#pragma once

#include <cstdlib>
#include <string>

// Where tests/windows/run-windows-checks.sh has the Windows build: HALVANE_WINDOWS_BUILD names its
// folder, and its test host runs under Wine through wine-test-host.sh.
inline bool windowsBuildIsNamed() { return std::getenv ("HALVANE_WINDOWS_BUILD") != nullptr; }

inline std::string windowsBundlePath()
{
    const char* folder = std::getenv ("HALVANE_WINDOWS_BUILD");
    return std::string (folder != nullptr ? folder : "") + "/Halvane_artefacts/Release/VST3/Halvane.vst3";
}
