// The libFuzzer entry of one fuzz target; VELMORO_FUZZ_CHECK names its check in fuzz_checks.h
// (see CMakeLists.txt for the targets).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto failure = velmoro::fuzz::VELMORO_FUZZ_CHECK(bytes)) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        std::abort();
    }
    return 0;
}
