// SPDX-License-Identifier: MIT
// A network failure raised is recognised again as the same kind from its code alone, as the advice
// after a failed open reads it; the codes of a reset and a broken pipe count as a lost connection.
#include "NetSocket.h"
#include "SerialPort.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

namespace {

const NetFailure kKinds[] = {NetFailure::BadName, NetFailure::Protocol, NetFailure::TimedOut,
                             NetFailure::Lost,    NetFailure::Busy,     NetFailure::Refused};

int RaisedCodeOf(NetFailure kind) {
    try {
        RaiseNetFailure(kind, "detail");
    } catch (const CSerialException& e) {
        EXPECT_NE(e.GetErrorMessage().find(L": detail"), std::wstring::npos);
        return e.GetErrorCode();
    }
    return 0;
}

TEST(NetFailure, RaisedCodeReadsBackAsItsKind) {
    std::set<int> codes;
    for (NetFailure kind : kKinds) {
        const int code = RaisedCodeOf(kind);
        NetFailure back = NetFailure::BadName;
        EXPECT_TRUE(NetFailureOf(code, back)) << "kind " << static_cast<int>(kind);
        EXPECT_EQ(back, kind) << "code " << code;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), std::size(kKinds));
}

TEST(NetFailure, OtherCodes) {
    NetFailure kind = NetFailure::BadName;
    EXPECT_TRUE(NetFailureOf(ECONNRESET, kind) && kind == NetFailure::Lost);
    kind = NetFailure::BadName;
    EXPECT_TRUE(NetFailureOf(EPIPE, kind) && kind == NetFailure::Lost);
    EXPECT_FALSE(NetFailureOf(ENOENT, kind));
    EXPECT_FALSE(NetFailureOf(0, kind));
}

} // namespace
