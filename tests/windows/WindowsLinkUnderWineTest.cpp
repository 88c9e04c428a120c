// The Windows build's instance link under Wine: the Windows build of Halvane.vst3, hosted by the
// Windows test host, on one link with instances of the Linux build in their own host processes
// and with the test's own peer, all on 127.0.0.1 in the one network namespace. Once as the hub,
// which reads every other connection and relays what it reads, and once as a member of a Linux
// hub; either way a change made in one build's host reaches the other's, and back. As the hub,
// it also goes on reading the others while one peer stops inside a frame.

#include "WindowsBuild.h"

#include "tests/hosts/LinkAcrossProcesses.h"

#include <gtest/gtest.h>

using namespace LinkAcrossProcessesTesting;

namespace
{
HostBuild windowsHostBuild() { return { HALVANE_WINE_TEST_HOST, windowsBundlePath() }; }

struct Placement
{
    const char* name;
    bool windowsHub, windowsMember;
};

class WindowsLinkUnderWine : public LinkAcrossProcesses
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windowsBuildIsNamed())
            << "HALVANE_WINDOWS_BUILD names the Windows build folder; tests/windows/run-windows-checks.sh sets it";
        LinkAcrossProcesses::SetUp();
    }
};

class WindowsLinkPlacement : public WindowsLinkUnderWine, public ::testing::WithParamInterface<Placement>
{
};

const Placement placements[] = {
    { "WindowsHub", true, false },
    { "WindowsMember", false, true },
};

TEST_P (WindowsLinkPlacement, ParameterChangesCrossBetweenTheBuilds)
{
    const auto build = [] (bool windows) { return windows ? windowsHostBuild() : HostBuild {}; };
    startThreeHosts (build (GetParam().windowsHub), build (GetParam().windowsMember), HostBuild {});
    ASSERT_FALSE (HasFailure());
    expectParameterChangesCross();
}

// Only a hub reads more than one connection.
TEST_F (WindowsLinkUnderWine, APeerStoppedInsideAFrameHoldsUpNoOtherConnectionOfTheHub)
{
    startThreeHosts (windowsHostBuild());
    ASSERT_FALSE (HasFailure());
    expectRelayingBesideAPeerStoppedInsideAFrame();
}

INSTANTIATE_TEST_SUITE_P (Placements,
                          WindowsLinkPlacement,
                          ::testing::ValuesIn (placements),
                          [] (const auto& placementInfo) { return std::string (placementInfo.param.name); });
} // namespace
