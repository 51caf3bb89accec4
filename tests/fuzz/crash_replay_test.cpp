// Every input that ever made a fuzzer fail, replayed in every build: fuzz/crashes/<target>/
// holds one file per input, and a file added there is tested from then on.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz_checks.h"

namespace velmoro::fuzz {
namespace {

namespace fs = std::filesystem;

using Check = std::function<std::optional<std::string>(std::string_view)>;

struct Target {
    const char* directory;
    // Nothing returned means the input holds; a returned text says what broke and is printed by
    // the failed expectation in replay.
    Check check;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Target.
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.directory;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void replay(const fs::path& directory, const Check& check) {
    // A missing directory skips the test, while one that exists but is empty fails it below, so a
    // run that checked nothing does not pass.
    if (!fs::exists(directory)) {
        GTEST_SKIP() << "no input has failed this target yet: " << directory;
    }
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(directory)) {
        inputs.push_back(entry.path());
    }
    ASSERT_FALSE(inputs.empty()) << directory;
    for (const fs::path& input : inputs) {
        // The trace names the input in a failure, and EXPECT rather than ASSERT lets the remaining
        // inputs run after one fails.
        SCOPED_TRACE(input.string());
        EXPECT_EQ(check(contents(input)), std::nullopt);
    }
}

class CrashReplay : public testing::TestWithParam<Target> {};

TEST_P(CrashReplay, EveryKeptInputHoldsItsProperties) {
    replay(fs::path(VELMORO_FUZZ_CRASHES_DIR) / GetParam().directory, GetParam().check);
}

INSTANTIATE_TEST_SUITE_P(Targets, CrashReplay,
                         testing::Values(Target{"toml", check_toml_round_trip},
                                         Target{"toml_splice", check_toml_splice},
                                         Target{"list_text", check_list_text_round_trip},
                                         Target{"number_text", check_number_texts}),
                         [](const testing::TestParamInfo<Target>& info) {
                             // The directory becomes the last part of the test name, as in
                             // Targets/CrashReplay.EveryKeptInputHoldsItsProperties/toml_splice,
                             // so it must be unique and hold only letters, digits and underscores.
                             return std::string(info.param.directory);
                         });

TEST(FuzzSeeds, TheSampleConfigurationRoundTrips) {
    // Each entry directly inside the examples directory goes through the check; subdirectories are
    // not descended into.
    replay(VELMORO_EXAMPLES_DIR, check_toml_round_trip);
}

TEST(FuzzSeeds, TheSampleConfigurationSplices) {
    replay(VELMORO_EXAMPLES_DIR, check_toml_splice);
}

}  // namespace
}  // namespace velmoro::fuzz
