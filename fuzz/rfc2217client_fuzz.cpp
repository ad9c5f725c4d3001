// SPDX-License-Identifier: MIT
// Fuzz target: the network line's receive side fed a hostile server's bytes, after a proper
// set-up, in reads of sizes the input chooses; the simulator's server session fed the same.
//
// Checks beyond the sanitizers: a read never yields more data than bytes came; the split into
// reads changes nothing; without any 0xFF, every byte is data and comes out as it went in; the
// answers the client queues stay in proportion to the input. And a well-formed stream built from
// the input (data between options, notifications, commands) gives exactly its data: nothing
// invented, nothing lost.
#include "Rfc2217Client.h"
#include "Rfc2217Session.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Rfc2217;

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "rfc2217client_fuzz: %s\n", what);
        std::abort();
    }
}

// A client that a well-behaved server has set up, its greeting's purge answered.
void SetUp(Rfc2217Client& client) {
    std::vector<uint8_t> server;
    AppendOption(server, kDo, kBinary);
    AppendOption(server, kWill, kBinary);
    AppendOption(server, kDo, kComPort);
    AppendComPort32(server, kSetBaudRate + kServerOffset, kLineBaud);
    AppendComPort(server, kSetDataSize + kServerOffset, kLineDataSize);
    AppendComPort(server, kSetParity + kServerOffset, kLineParity);
    AppendComPort(server, kSetStopSize + kServerOffset, kLineStopSize);
    AppendComPort(server, kSetControl + kServerOffset, kLineControl);
    AppendComPort(server, kPurgeData + kServerOffset, kPurgeBoth);
    std::vector<uint8_t> none(server.size());
    Check(client.Receive(server.data(), server.size(), none.data()) == 0,
          "set-up bytes read as data");
    Check(client.Ready() && client.PurgeAnswered(), "a proper set-up not taken");
    client.TakeOutgoing();
}

// Feeds stream in reads of at most maxRead bytes; the data that came out.
std::vector<uint8_t> ReceiveSplit(Rfc2217Client& client, const std::vector<uint8_t>& stream,
                                  std::size_t maxRead, std::size_t& outgoing) {
    std::vector<uint8_t> data;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::min<std::size_t>(maxRead - (at % maxRead), stream.size() - at);
        std::vector<uint8_t> room(n);
        const std::size_t got = client.Receive(stream.data() + at, n, room.data());
        Check(got <= n, "more data than bytes in one read");
        data.insert(data.end(), room.begin(), room.begin() + got);
        outgoing += client.TakeOutgoing().size();
        at += n;
    }
    return data;
}

// A server's well-formed stream: data, with everything else a server may send between it.
void WellFormed(FuzzedDataProvider& fdp, std::size_t maxRead) {
    std::vector<uint8_t> stream, expected;
    while (fdp.remaining_bytes() > 0) {
        switch (fdp.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: {
            const std::vector<uint8_t> data =
                fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegral<uint8_t>());
            AppendData(stream, data.data(), data.size());
            expected.insert(expected.end(), data.begin(), data.end());
            break;
        }
        case 1: {
            static const uint8_t verbs[] = {kWill, kWont, kDo, kDont};
            const uint8_t verb = verbs[fdp.ConsumeIntegralInRange<int>(0, 3)];
            const uint8_t option = fdp.ConsumeIntegral<uint8_t>();
            // Refusing what set the line up is a refusal, not data: keep to the others.
            if ((verb == kDont || verb == kWont) && (option == kBinary || option == kComPort))
                break;
            AppendOption(stream, verb, option);
            break;
        }
        case 2: {
            // Notifications and other answers; the settings' answers only with their own values.
            uint8_t command = fdp.ConsumeIntegral<uint8_t>();
            if (command > kServerOffset && command <= kServerOffset + kSetControl)
                command = kNotifyModemState + kServerOffset;
            const std::vector<uint8_t> value =
                fdp.ConsumeBytes<uint8_t>(fdp.ConsumeIntegral<uint8_t>() % 8);
            AppendComPort(stream, command, value.data(), value.size());
            break;
        }
        case 3:
            stream.insert(stream.end(), {kIac, fdp.ConsumeIntegralInRange<uint8_t>(kSe, kSb - 1)});
            break;
        default:
            // The answer to a purge nobody asked for.
            AppendComPort(stream, kPurgeData + kServerOffset, kPurgeReceive);
            break;
        }
    }
    Rfc2217Client client;
    SetUp(client);
    std::size_t outgoing = 0;
    Check(ReceiveSplit(client, stream, maxRead, outgoing) == expected,
          "a well-formed stream's data did not come out exactly");
    Check(client.Refusal().empty(), "a well-formed stream refused");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    const uint8_t maxRead = std::max<uint8_t>(1, fdp.ConsumeIntegral<uint8_t>());
    if (fdp.ConsumeBool()) {
        WellFormed(fdp, maxRead);
        return 0;
    }
    const std::vector<uint8_t> stream = fdp.ConsumeRemainingBytes<uint8_t>();

    Rfc2217Client whole;
    SetUp(whole);
    std::vector<uint8_t> wholeData(stream.size() + 1);
    const std::size_t wholeCount = whole.Receive(stream.data(), stream.size(), wholeData.data());
    Check(wholeCount <= stream.size(), "more data than bytes");
    wholeData.resize(wholeCount);

    Rfc2217Client split;
    SetUp(split);
    std::size_t outgoing = 0;
    const std::vector<uint8_t> splitData = ReceiveSplit(split, stream, maxRead, outgoing);
    Check(splitData == wholeData, "the split into reads changed the data");
    Check(outgoing <= stream.size() + 3, "answers out of proportion to the input");
    Check(whole.Refusal() == split.Refusal(), "the split into reads changed the refusal");
    if (std::find(stream.begin(), stream.end(), kIac) == stream.end())
        Check(wholeData == stream, "plain bytes not passed as they are");

    xq520sim::Rfc2217Session session;
    std::vector<uint8_t> toChip;
    session.Receive(stream.data(), stream.size(), toChip);
    Check(toChip.size() <= stream.size(), "the server made up data");
    return 0;
}
