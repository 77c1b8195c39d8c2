// Replays the seed corpus and every input that once made a fuzz target fail;
// the example programs are seeds of the assembler target as well.
// A failing input is committed under regressions/<target>/ once its fault is
// fixed; running it here keeps the fault from coming back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Harnesses.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension = "") {
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() &&
                (extension.empty() || entry.path().extension() == extension))
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> inputsOf(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const auto found = filesIn(fs::path(FUZZ_INPUTS) / kind / target);
        files.insert(files.end(), found.begin(), found.end());
    }
    if (target == "assembler") {
        const auto examples = filesIn(EXAMPLES_DIR, ".asm");
        files.insert(files.end(), examples.begin(), examples.end());
    }
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(FuzzReplay, SeedsAndRegressionsRunCleanly) {
    const std::string target = GetParam();
    int replayed = 0;
    for (const fs::path& file : inputsOf(target)) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        ASSERT_TRUE(fuzz::runHarness(target, reinterpret_cast<const uint8_t*>(bytes.data()),
                                     bytes.size()));
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no seed for " << target;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay,
                         ::testing::Values("evaluate", "architecture", "assembler", "loader",
                                           "machine"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
