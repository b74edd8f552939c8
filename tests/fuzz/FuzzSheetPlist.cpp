// The sprite-sheet reader (".plist") on arbitrary bytes; what it accepts writes back and reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/sdl/SheetPlist.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    std::optional<eng::SheetDescription> sheet = eng::parseSheetPlist(text, "fuzz.plist");
    if (sheet) {
        std::optional<eng::SheetDescription> again = eng::parseSheetPlist(eng::writeSheetPlist(*sheet), "again.plist");
        if (!again || again->frames.size() != sheet->frames.size()) std::abort();
    }
    return 0;
}
