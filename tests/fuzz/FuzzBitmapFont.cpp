// The bitmap-font reader (".fnt") on arbitrary bytes; what it accepts writes back and reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/sdl/BitmapFontFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    std::optional<eng::BitmapFontData> font = eng::parseBitmapFont(text, "fuzz.fnt");
    if (font) {
        std::optional<eng::BitmapFontData> again = eng::parseBitmapFont(eng::writeBitmapFont(*font), "again.fnt");
        if (!again || again->glyphs.size() != font->glyphs.size()) std::abort();
    }
    return 0;
}
