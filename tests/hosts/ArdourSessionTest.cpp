// The built Halvane.vst3 in Ardour 7, headless: Ardour's own VST3 scanner, then sessions made
// through its Lua session tool on the Dummy backend (see ardour/*.lua).

#include "FirstOrderReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

// Ardour names the module after the bundle's last path element, so it must be the bundle.
fs::path plainPath (const fs::path& path)
{
    const auto normal = path.lexically_normal();
    return normal.has_filename() ? normal : normal.parent_path();
}

const fs::path bundlePath = plainPath (HALVANE_VST3_BUNDLE_PATH);
const std::string ardourLua = HALVANE_ARDOUR_LUA;
const std::string ardourScanner = HALVANE_ARDOUR_VST3_SCANNER;
const fs::path scriptFolder = HALVANE_ARDOUR_SCRIPTS;

constexpr int sampleRate = 48000;
constexpr double azimuthDegrees = 30.0;
constexpr double normalisedAzimuth = (azimuthDegrees + 180.0) / 360.0;

std::string exactly (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.17g", value);
    return text;
}

// ARDOUR_FPU_FLAGS, which takes the place of Ardour's own processor detection: Debian's Ardour 7.3
// mixes with AVX-512F through x86_avx512f_mix_buffers_no_gain, which, before it reaches 64-byte
// alignment, mixes 8 or 4 floats without checking how many are left. For some buffer alignments
// it writes past the end of the export buffer and corrupts the heap, so close_session() aborts
// (fixed in Ardour 8.5). The value replaces detection completely, so it claims only what this
// processor has, never AVX-512F. Bits from Ardour's libs/pbd/pbd/fpu.h, read as a decimal number.
std::vector<std::string> ardourFpuFlags()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned flags = 0x1 | 0x2 | 0x4 | 0x8; // flush to zero, denormals are zero, SSE, SSE2

    if (__builtin_cpu_supports ("avx"))
        flags |= 0x10;
    if (__builtin_cpu_supports ("fma"))
        flags |= 0x40;

    return { "ARDOUR_FPU_FLAGS=" + std::to_string (flags) };
#else
    return {};
#endif
}

struct Finished
{
    int status = -1;
    std::string output;
};

std::string readFile (const fs::path& path)
{
    std::ifstream file (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
}

// The value after "halvane-azimuth " that the Lua scripts print; NaN when there is none.
double reportedAzimuth (const std::string& output)
{
    const std::string key = "halvane-azimuth ";
    const auto at = output.find (key);
    return at == std::string::npos ? std::nan ("") : std::strtod (output.c_str() + at + key.size(), nullptr);
}

struct Wave
{
    int channels = 0, sampleRate = 0;
    std::vector<std::vector<double>> samples; // per channel, full scale 1
};

// Reads the 16-bit PCM WAV files that Ardour's raw export preset writes.
Wave readWave (const fs::path& path)
{
    const auto bytes = readFile (path);
    const auto u16 = [&] (size_t at)
    { return (unsigned) (std::uint8_t) bytes[at] | (unsigned) (std::uint8_t) bytes[at + 1] << 8; };
    const auto u32 = [&] (size_t at) { return u16 (at) | u16 (at + 2) << 16; };
    Wave wave;

    if (bytes.size() < 12 || bytes.compare (0, 4, "RIFF") != 0 || bytes.compare (8, 4, "WAVE") != 0)
        return wave;

    for (size_t chunk = 12; chunk + 8 <= bytes.size(); chunk += 8 + ((u32 (chunk + 4) + 1) & ~1u))
    {
        const auto size = std::min<size_t> (u32 (chunk + 4), bytes.size() - chunk - 8);

        if (bytes.compare (chunk, 4, "fmt ") == 0 && size >= 16 && u16 (chunk + 22) == 16)
        {
            wave.channels = (int) u16 (chunk + 10);
            wave.sampleRate = (int) u32 (chunk + 12);
        }
        else if (bytes.compare (chunk, 4, "data") == 0 && wave.channels > 0)
        {
            const auto frames = size / (2 * (size_t) wave.channels);
            wave.samples.assign ((size_t) wave.channels, std::vector<double> (frames));

            for (size_t frame = 0; frame < frames; ++frame)
                for (size_t channel = 0; channel < (size_t) wave.channels; ++channel)
                    wave.samples[channel][frame] =
                        (std::int16_t) u16 (chunk + 8 + 2 * (frame * (size_t) wave.channels + channel)) / 32768.0;
        }
    }

    return wave;
}

class ArdourSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[] = "/tmp/halvane-ardour-XXXXXX";
        ASSERT_NE (mkdtemp (name), nullptr);
        folder = name;
        fs::create_directories (folder / "home");
        fs::create_directories (folder / "export");

        // Ardour finds VST3 plug-ins only through the cache its scanner writes.
        scan = run ({ ardourScanner, "-f", "-v", bundlePath.string() });
        ASSERT_EQ (scan.status, 0) << scan.output;
    }

    void TearDown() override { fs::remove_all (folder); }

    // Runs a program to its end with the test's own HOME, so no real user's Ardour set-up is
    // read or changed, with the scripts' own Lua modules and with no processor flags but the
    // test's own. Its output goes to a file, so a chatty program cannot block on a pipe.
    Finished run (std::vector<std::string> arguments) const
    {
        const std::vector<std::string>
            replaced { "HOME=", "VST3_PATH=", "LD_LIBRARY_PATH=", "LUA_PATH=", "ARDOUR_FPU_FLAGS=" };
        std::vector<std::string> environment { "HOME=" + (folder / "home").string(),
                                               "VST3_PATH=" + bundlePath.parent_path().string(),
                                               "LD_LIBRARY_PATH=" + fs::path (ardourScanner).parent_path().string(),
                                               "LUA_PATH=" + (scriptFolder / "?.lua").string() };
        const auto fpuFlags = ardourFpuFlags();
        environment.insert (environment.end(), fpuFlags.begin(), fpuFlags.end());

        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            const std::string text = *variable;

            if (std::none_of (replaced.begin(),
                              replaced.end(),
                              [&] (const std::string& name) { return text.rfind (name, 0) == 0; }))
                environment.push_back (text);
        }

        std::vector<char*> argv, envp;

        for (auto& argument : arguments)
            argv.push_back (argument.data());
        for (auto& variable : environment)
            envp.push_back (variable.data());

        argv.push_back (nullptr);
        envp.push_back (nullptr);

        const auto log = folder / "output.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

        pid_t pid = -1;
        Finished finished;

        const int spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy (&actions);

        if (spawned != 0)
        {
            finished.output = "cannot start " + arguments[0] + " (Debian's ardour package installs it)";
            return finished;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (2);
        int status = 0;

        while (waitpid (pid, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill (pid, SIGKILL);
                waitpid (pid, &status, 0);
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        finished.status = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        finished.output = readFile (log);
        return finished;
    }

    Finished buildSession()
    {
        return run ({ ardourLua,
                      (scriptFolder / "build_session.lua").string(),
                      (folder / "session").string(),
                      "session",
                      (folder / "export").string(),
                      exactly (normalisedAzimuth) });
    }

    fs::path folder;
    Finished scan;
};

TEST_F (ArdourSession, ScannerSeesTheIdentityAndChannels)
{
    EXPECT_NE (scan.output.find ("Found Plugin: Halvane"), std::string::npos) << scan.output;
    EXPECT_NE (scan.output.find ("name=\"Halvane\" vendor=\"Brevik Plugins\" category=\"Spatial|Fx|Ambisonics\" "
                                 "version=\"1.3.0\""),
               std::string::npos)
        << scan.output;
    EXPECT_NE (scan.output.find ("n_inputs=\"2\" n_outputs=\"4\""), std::string::npos) << scan.output;
}

TEST_F (ArdourSession, ExportCarriesTheEncodedSineOnFourChannels)
{
    const auto session = buildSession();
    ASSERT_EQ (session.status, 0) << session.output;
    EXPECT_NEAR (reportedAzimuth (session.output), normalisedAzimuth, 1e-6) << session.output;

    const auto wave = readWave (folder / "export" / "halvane.wav");
    ASSERT_EQ (wave.channels, 4);
    ASSERT_EQ (wave.sampleRate, sampleRate);
    ASSERT_EQ (wave.samples[0].size(), (size_t) (3 * sampleRate));

    // A stereo source at one direction with no width: every channel is W times its gain, since
    // W = 0.5 (left + right). Skip the start, where the gains may still ramp.
    const auto& w = wave.samples[0];
    const auto gains = firstOrderGains (azimuthDegrees, 0.0);
    const size_t start = sampleRate / 4;
    double energyW = 0.0;

    for (size_t k = start; k < w.size(); ++k)
        energyW += w[k] * w[k];

    const auto frames = (double) (w.size() - start);
    ASSERT_GT (std::sqrt (energyW / frames), 0.02) << "no signal reached the plug-in";

    for (size_t channel = 1; channel < 4; ++channel)
    {
        const auto& c = wave.samples[channel];
        double cross = 0.0;

        for (size_t k = start; k < w.size(); ++k)
            cross += c[k] * w[k];

        const double ratio = cross / energyW;
        double residual = 0.0;

        for (size_t k = start; k < w.size(); ++k)
            residual += (c[k] - ratio * w[k]) * (c[k] - ratio * w[k]);

        // 16-bit samples with the preset's dither: about one step of noise
        EXPECT_NEAR (ratio, gains[channel], 1e-3) << "channel " << channel;
        EXPECT_LT (std::sqrt (residual / frames), 1e-4) << "channel " << channel;
    }
}

// Ardour restores a VST3 from its state chunk, so the reloaded azimuth is the one the processor
// saved in its state.
TEST_F (ArdourSession, ReloadedSessionKeepsTheParameter)
{
    const auto session = buildSession();
    ASSERT_EQ (session.status, 0) << session.output;
    ASSERT_NEAR (reportedAzimuth (session.output), normalisedAzimuth, 1e-6) << "lost before saving: " << session.output;

    const auto reloaded =
        run ({ ardourLua, (scriptFolder / "read_session.lua").string(), (folder / "session").string(), "session" });
    ASSERT_EQ (reloaded.status, 0) << reloaded.output;
    EXPECT_NEAR (reportedAzimuth (reloaded.output), normalisedAzimuth, 1e-6) << reloaded.output;
}
} // namespace
