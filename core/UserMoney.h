// An amount of coins: a signed 64-bit count plus whether its text may be abbreviated.
//
// Sums are exact; every product with a factor is taken in single precision and
// truncated toward zero, which is how the game has always scaled amounts.
// Results that do not fit the 64-bit range saturate at its ends instead of
// wrapping (a damaged balance must not turn a win into a debt).
#pragma once

#include <cstdint>
#include <string>

class UserMoney {
public:
    static const UserMoney ZERO;

    bool shortFormatAllowed = true;
    int64_t amount = 0;

    constexpr UserMoney() = default;
    constexpr UserMoney(int value) : shortFormatAllowed(false), amount(value) {}
    constexpr UserMoney(long value) : shortFormatAllowed(false), amount(value) {}
    constexpr UserMoney(long long value) : shortFormatAllowed(false), amount(value) {}
    constexpr UserMoney(float value) : shortFormatAllowed(true), amount(truncateToAmount(value)) {}
    // Doubles are narrowed to single precision first, like every other real factor.
    constexpr UserMoney(double value) : UserMoney(static_cast<float>(value)) {}

    constexpr int64_t getAmount() const { return amount; }

    // Truncates toward zero; NaN gives 0 and values beyond the range give its ends.
    static constexpr int64_t truncateToAmount(float value);

    UserMoney& operator+=(UserMoney const& other);
    UserMoney& operator-=(UserMoney const& other);
    friend UserMoney operator+(UserMoney a, UserMoney const& b) { return a += b; }
    friend UserMoney operator-(UserMoney a, UserMoney const& b) { return a -= b; }
    UserMoney operator*(float factor) const { return UserMoney(static_cast<float>(amount) * factor); }

    friend bool operator==(UserMoney const& a, UserMoney const& b) { return a.amount == b.amount; }
    friend bool operator!=(UserMoney const& a, UserMoney const& b) { return a.amount != b.amount; }
    friend bool operator<(UserMoney const& a, UserMoney const& b) { return a.amount < b.amount; }
    friend bool operator<=(UserMoney const& a, UserMoney const& b) { return a.amount <= b.amount; }
    friend bool operator>(UserMoney const& a, UserMoney const& b) { return a.amount > b.amount; }
    friend bool operator>=(UserMoney const& a, UserMoney const& b) { return a.amount >= b.amount; }

    // "$ 1.23M" style display text; see the .cpp for the abbreviation steps.
    std::string toString(bool withCurrency) const;
    // Writes an already scaled number with a point before its last two digits, then the suffix.
    std::string toStringAsShortAmount(int64_t scaled, std::string const& suffix) const;
};

constexpr int64_t UserMoney::truncateToAmount(float value) {
    // 2^63 is exactly representable; anything at or beyond it cannot be converted.
    constexpr float kLimit = 9223372036854775808.0f;
    if (!(value == value)) {
        return 0;
    }
    if (value >= kLimit) {
        return INT64_MAX;
    }
    if (value < -kLimit) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

inline constexpr UserMoney UserMoney::ZERO = UserMoney(0);

inline UserMoney& UserMoney::operator+=(UserMoney const& other) {
    if (__builtin_add_overflow(amount, other.amount, &amount)) {
        amount = other.amount > 0 ? INT64_MAX : INT64_MIN;
    }
    shortFormatAllowed = true;
    return *this;
}

inline UserMoney& UserMoney::operator-=(UserMoney const& other) {
    if (__builtin_sub_overflow(amount, other.amount, &amount)) {
        amount = other.amount < 0 ? INT64_MAX : INT64_MIN;
    }
    shortFormatAllowed = true;
    return *this;
}
