// SPDX-License-Identifier: MIT
// Every chip operation against a scripted port: the calls it makes, and how it fails at each one.
#include "ChipBehaviours.h"

namespace {

using namespace chiptest;

class ExchangeTest : public testing::TestWithParam<Exchange> {};

TEST_P(ExchangeTest, CallsAndResult) {
    CheckCallsAndResult(GetParam(), Via::kChipLink);
}

INSTANTIATE_TEST_SUITE_P(Chip, ExchangeTest, testing::ValuesIn(kExchanges),
                         [](const testing::TestParamInfo<Exchange>& info) {
                             return std::string(info.param.name);
                         });

TEST(ChipExchanges, ShortReadEndsAtThatRead) {
    CheckShortReads(Via::kChipLink);
}

TEST(ChipExchanges, ShortWriteEndsWhereCompared) {
    CheckShortWrites(Via::kChipLink);
}

TEST(ChipExchanges, FailingCallPassesThrough) {
    CheckFailingCalls(Via::kChipLink);
}

TEST(ChipExchanges, ClosedPortRaises) {
    CheckClosedPortRaises(Via::kChipLink);
}

} // namespace
