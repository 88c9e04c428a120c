// Linked into a test program, this makes every JUCE assertion that fails during a test a failure
// of that test. Debug builds hand failed assertions to juce::Logger (JUCE_LOG_ASSERTIONS, set for
// them in plugin/Halvane.cmake); without a logger of the program's own JUCE only prints them, and
// a test that broke a threading contract would still pass. Release builds check nothing.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
class AssertionsFailTests final : public juce::Logger
{
private:
    void logMessage (const juce::String& message) override
    {
        // JUCE's text for a failed assertion, as juce::logAssertion writes it.
        if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
        else
            juce::Logger::outputDebugString (message);
    }
};

class AssertionLoggerInstalled final : public testing::Environment
{
public:
    void SetUp() override { juce::Logger::setCurrentLogger (&logger); }
    void TearDown() override { juce::Logger::setCurrentLogger (nullptr); }

private:
    AssertionsFailTests logger;
};

[[maybe_unused]] testing::Environment* const assertionLogger =
    testing::AddGlobalTestEnvironment (new AssertionLoggerInstalled());
} // namespace
