// Text forms of coin amounts.
#include "core/UserMoney.h"

#include "core/HelperConvertor.h"

std::string UserMoney::toString(bool withCurrency) const {
    std::string text = withCurrency ? "$ " : "";
    if (!shortFormatAllowed) {
        return text + HelperConvertor::friendlyNumber(amount, "'");
    }
    // Divide by a hundredth of the unit so the short form always keeps two decimals.
    if (amount > 999999999999LL) {
        return text + toStringAsShortAmount(amount / 10000000000LL, "T");
    }
    if (amount > 999999999LL) {
        return text + toStringAsShortAmount(amount / 10000000LL, "G");
    }
    if (amount > 999999LL) {
        return text + toStringAsShortAmount(amount / 10000LL, "M");
    }
    return text + HelperConvertor::friendlyNumber(amount, "'");
}

std::string UserMoney::toStringAsShortAmount(int64_t scaled, std::string const& suffix) const {
    std::string digits = std::to_string(scaled);
    size_t point = digits.size() >= 2 ? digits.size() - 2 : 0;
    digits.insert(point, ".");
    return digits + suffix;
}
