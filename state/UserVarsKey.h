// A key of the settings store with its hash worked out once.
//
// The fixed keys of the game are constants of this type, so the caches of
// UserVarsManager find them without hashing or building a string per call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class UserVarsKey {
public:
    constexpr explicit UserVarsKey(std::string_view text) : text_(text), hash_(hashOf(text)) {}

    constexpr std::string_view text() const { return text_; }
    constexpr size_t hash() const { return hash_; }

    // FNV-1a, usable at compile time.
    static constexpr size_t hashOf(std::string_view text) {
        uint64_t hash = 14695981039346656037ull;
        for (char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        return static_cast<size_t>(hash);
    }

private:
    std::string_view text_;
    size_t hash_;
};

// Hash and equality that let a cache of std::string keys be searched with a UserVarsKey.
struct UserVarsKeyHash {
    using is_transparent = void;
    size_t operator()(std::string const& key) const noexcept { return UserVarsKey::hashOf(key); }
    size_t operator()(UserVarsKey const& key) const noexcept { return key.hash(); }
};

struct UserVarsKeyEqual {
    using is_transparent = void;
    bool operator()(std::string const& a, std::string const& b) const noexcept { return a == b; }
    bool operator()(std::string const& a, UserVarsKey const& b) const noexcept { return a == b.text(); }
    bool operator()(UserVarsKey const& a, std::string const& b) const noexcept { return a.text() == b; }
};
