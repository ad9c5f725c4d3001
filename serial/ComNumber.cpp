// SPDX-License-Identifier: MIT
// The COM-number parser every program shares.
#include "ComNumber.h"

namespace ComNumber {

std::optional<int> Parse(const std::string& text) {
    std::string digits = text;
    // Setting bit 0x20 folds ASCII capitals to small letters. "COM" alone is too short to be
    // stripped and fails the digit check.
    if (digits.size() > 3 && (digits[0] | 0x20) == 'c' && (digits[1] | 0x20) == 'o' &&
        (digits[2] | 0x20) == 'm')
        digits.erase(0, 3);
    // Three digits at most, so std::stoi cannot overflow; "007" passes and gives 7.
    if (digits.empty() || digits.size() > 3 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(digits);
    if (n < ComRange::kFirst || n > ComRange::kLast)
        return std::nullopt;
    return n;
}

std::string Name(int number) {
    return "COM" + std::to_string(number);
}

} // namespace ComNumber
