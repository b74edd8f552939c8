// The texture-archive reader (".pvr.ccz") on arbitrary bytes, with the key the
// seeds were written with and with no key at all.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/sdl/TextureArchive.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static eng::TextureKey const key{{0x5107a3e1u, 0x9c4d2b76u, 0x3e8f10adu, 0xd26b5c49u}};
    static eng::TextureKey const none{};
    std::span<uint8_t const> const bytes(data, size);
    eng::TextureArchive::decode(bytes, key, "fuzz.pvr.ccz");
    eng::TextureArchive::decode(bytes, none, "fuzz.pvr.ccz");
    return 0;
}
