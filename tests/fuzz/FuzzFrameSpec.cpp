// The frame-list grammar ("1-3;5:2;*"): the input is a name pattern, a line break and the list.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/graphics/FrameSpec.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string const input(reinterpret_cast<char const*>(data), size);
    size_t const lineBreak = input.find('\n');
    std::string const pattern = lineBreak == std::string::npos ? "frame%d.png" : input.substr(0, lineBreak);
    std::string const spec = lineBreak == std::string::npos ? input : input.substr(lineBreak + 1);
    FrameSpec::frameNames(pattern, spec);
    return 0;
}
