// SPDX-License-Identifier: MIT
// The two rules every program reads port names by: the COM number and the network name.
#include "ComNumber.h"
#include "NetworkName.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

// Range and length are separate rules here: "03" gives 3, yet "0255" is refused although its value
// is in range, so at most three digits pass. Signs, blanks and trailing letters refuse the whole
// text, where a lenient parser such as strtol would skip or stop at them.
TEST(ComNumber, TakesOneToTwoFiftyFiveBareOrAfterComInAnyCase) {
    struct Row {
        const char* text;
        // Empty where the text must be refused, so one comparison covers both outcomes.
        std::optional<int> number;
    };
    const Row rows[] = {
        {"1", 1},
        {"100", 100}, // three digits, as Windows' own ports past COM99 have
        {"255", 255},
        {"COM3", 3},
        {"com12", 12},
        {"Com255", 255},
        {"03", 3},
        {"0", std::nullopt},
        {"256", std::nullopt},
        {"COM0", std::nullopt},
        {"COM256", std::nullopt},
        {"1000", std::nullopt},
        {"0255", std::nullopt},
        {"", std::nullopt},
        {"COM", std::nullopt},
        {"-1", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"3x", std::nullopt},
        {"0x10", std::nullopt},
        {"COM 3", std::nullopt},
        {"\\\\.\\COM3", std::nullopt},
        {"ttyS3", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ComNumber::Parse(row.text), row.number) << "'" << row.text << "'";
    EXPECT_EQ(ComNumber::Name(100), "COM100");
}

TEST(NetworkName, IsRecognisedInAnyCaseAndBuiltWithItsScheme) {
    struct Row {
        const char* name;
        bool network;
    };
    const Row rows[] = {
        {"rfc2217://bench:2000", true},
        {"RFC2217://bench:2000", true},
        {"Rfc2217://[::1]:2000", true},
        {"rfc2217://", true}, // a network name still, if a malformed one
        {"rfc2217:/bench:2000", false},
        {"rfc2217", false},
        {"xrfc2217://bench:2000", false},
        {"tcp://bench:2000", false},
        {"/dev/ttyUSB0", false},
        {"rfc2217-adapter", false}, // a relative device path that starts alike
        {"COM3", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SerialLines::IsNetworkName(row.name), row.network) << row.name;

    // The second address has colons of its own inside the brackets, so the port has to be found
    // after the bracket and not at the first colon.
    for (const std::string address : {"127.0.0.1:4000", "[::1]:4000"}) {
        const std::string name = SerialLines::NetworkName(address);
        EXPECT_EQ(name, "rfc2217://" + address);
        std::string host, port;
        EXPECT_TRUE(SerialLines::ParseNetworkName(name, host, port)) << name;
        EXPECT_EQ(port, "4000") << name;
    }
}
