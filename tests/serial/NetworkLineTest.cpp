// SPDX-License-Identifier: MIT
// The network line against a scripted RFC 2217 server: names, negotiation and its failures,
// data through the Telnet escapes, purges, and a server that goes away.
#include "NetworkLine.h"
#include "FakeRfc2217Server.h"
#include "ReadTimeouts.h"
#include "Ser2netProcess.h"
#include "SerialPort.h"
#include "TextConvert.h"
#include "Texts.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace Rfc2217;

namespace {

std::string Narrow(const std::wstring& w) {
    return WideToUtf8(w);
}

// The serial layer's words in one language while it lives: English, as xq520ctl shows them,
// unless asked otherwise.
class InLang {
public:
    explicit InLang(Lang lang = Lang::En) : m_before(CurrentLang()) { SetCurrentLang(lang); }
    ~InLang() { SetCurrentLang(m_before); }
    InLang(const InLang&) = delete;
    InLang& operator=(const InLang&) = delete;

private:
    Lang m_before;
};

Bytes AllByteValues() {
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<uint8_t>(i);
    return all;
}

// For a read that is to get its bytes: long enough for a loaded machine, and over as soon as they
// have come.
constexpr uint32_t kBytesComeMs = 30000;

void SetReadTimeouts(CSerialPort& port, uint32_t interval, uint32_t constant) {
    port.SetTimeouts(ReadTimeouts(interval, 0, constant));
}

// The failure of opening name: its code and text.
struct Failure {
    int code = 0;
    std::string text;
};

Failure OpenFailure(const std::string& name) {
    CSerialPort port;
    try {
        port.OpenDevice(name);
    } catch (const CSerialException& e) {
        EXPECT_FALSE(port.IsOpen());
        return {e.GetErrorCode(), Narrow(e.GetErrorMessage())};
    }
    ADD_FAILURE() << name << " opened";
    return {};
}

} // namespace

TEST(NetworkName, ParsesHostAndPort) {
    const InLang english;
    struct Row {
        const char* name;
        bool ok;
        const char* host;
        const char* port;
    };
    const Row rows[] = {
        {"rfc2217://127.0.0.1:3401", true, "127.0.0.1", "3401"},
        {"RFC2217://bench-7.lab:2000", true, "bench-7.lab", "2000"},
        {"rfc2217://[::1]:3401", true, "::1", "3401"},
        {"rfc2217://host:065535", false, "", ""}, // six digits
        {"rfc2217://host:65536", false, "", ""},
        {"rfc2217://host:0", false, "", ""},
        {"rfc2217://host", false, "", ""},
        {"rfc2217://:3401", false, "", ""},
        {"rfc2217://::1:3401", false, "", ""}, // IPv6 needs its brackets
        {"rfc2217://[::1]3401", false, "", ""},
        {"rfc2217://host:3401/", false, "", ""},
        {"rfc2217://host:3401?ign_set_control", false, "", ""},
        {"rfc2217://user@host:3401", false, "", ""},
        {"telnet://host:3401", false, "", ""},
    };
    for (const Row& row : rows) {
        std::string host, port;
        EXPECT_EQ(SerialLines::ParseNetworkName(row.name, host, port), row.ok) << row.name;
        if (row.ok) {
            EXPECT_EQ(host, row.host) << row.name;
            EXPECT_EQ(port, row.port) << row.name;
        }
    }
    // A malformed network name is refused as such, never tried as a device path.
    const Failure f = OpenFailure("rfc2217://host");
    EXPECT_EQ(f.code, EINVAL);
    EXPECT_NE(f.text.find("rfc2217://HOST:PORT"), std::string::npos) << f.text;
}

TEST(NetworkOpen, FailuresNameTheServerAndTheReason) {
    const InLang english;
    const int closedPort = FreeLoopbackPort();
    const Failure refused = OpenFailure("rfc2217://127.0.0.1:" + std::to_string(closedPort));
    EXPECT_EQ(refused.code, ECONNREFUSED);
    EXPECT_NE(refused.text.find("127.0.0.1 port " + std::to_string(closedPort)), std::string::npos)
        << refused.text;

    const Failure unknown = OpenFailure("rfc2217://no-such-host.invalid:3401");
    EXPECT_NE(unknown.text.find("cannot resolve the host name no-such-host.invalid"),
              std::string::npos)
        << unknown.text;

    struct Row {
        const char* name;
        ServerScript script;
        int code;
        const char* says;
    };
    ServerScript silent;
    silent.negotiate = false;
    ServerScript noComPort;
    noComPort.refuseComPort = true;
    ServerScript fastSpeed;
    fastSpeed.answer[kSetBaudRate] = {0x00, 0x01, 0xC2, 0x00}; // 115200
    ServerScript sevenBits;
    sevenBits.answer[kSetDataSize] = {7};
    ServerScript flowControl;
    flowControl.answer[kSetControl] = {3};
    // Its words are shown, but none of its bytes may act on the terminal or box they reach.
    const std::string words = "Port\x1b[2J already\xc2\x9b\x07 in use\r\n";
    ServerScript busy;
    busy.turnAway.assign(words.begin(), words.end());
    const Row rows[] = {
        {"never negotiates", silent, ETIMEDOUT, "no answer to the COM-PORT-OPTION"},
        {"refuses the option", noComPort, EPROTO, "refuses the COM-PORT-OPTION"},
        {"sets another speed", fastSpeed, EPROTO, "refuses the speed 9600 baud (it set 115200"},
        {"sets 7 data bits", sevenBits, EPROTO, "refuses the data size 8 data bits"},
        {"keeps flow control", flowControl, EPROTO, "refuses the flow control no flow control"},
        {"turns the client away", busy, EBUSY, "answered \"Port.[2J already.. in use\""},
    };
    for (const Row& row : rows) {
        FakeRfc2217Server server(row.script);
        const Failure f = OpenFailure(server.Name());
        EXPECT_EQ(f.code, row.code) << row.name << ": " << f.text;
        EXPECT_NE(f.text.find(row.says), std::string::npos) << row.name << ": " << f.text;
        EXPECT_NE(f.text.find("127.0.0.1 port"), std::string::npos) << row.name << ": " << f.text;
    }

    // The Chinese window's words: the same failure, the parts of ours in Chinese.
    const InLang chinese(Lang::Zh);
    FakeRfc2217Server server(fastSpeed);
    const Failure f = OpenFailure(server.Name());
    EXPECT_NE(f.text.find("127.0.0.1 端口 " + server.Name().substr(server.Name().rfind(':') + 1) +
                          " 的服务器拒绝了速率 9600 波特（它设成了 115200 波特）"),
              std::string::npos)
        << f.text;
}

TEST(NetworkLine, EveryByteValueCrossesBothWaysThroughTheEscapes) {
    FakeRfc2217Server server;
    CSerialPort port;
    port.OpenDevice(server.Name());
    SetReadTimeouts(port, 0, kBytesComeMs);
    const Bytes all = AllByteValues();

    EXPECT_EQ(port.Write(all.data(), 256), 256u);
    EXPECT_EQ(server.DataReceived(256), all);
    const Bytes raw = server.RawReceived();
    EXPECT_EQ(raw.size() >= 2 && raw[raw.size() - 1] == kIac && raw[raw.size() - 2] == kIac, true)
        << "0xFF goes out doubled";

    // In, the same bytes with the server's chatter between them, every IAC sequence cut across
    // two sends, and reads of one byte so that each is decoded across reads too.
    Bytes wire;
    AppendData(wire, all.data(), 128);
    AppendComPort(wire, kNotifyModemState + kServerOffset, 0xFF);
    AppendOption(wire, kWill, kSuppressGoAhead);
    wire.insert(wire.end(), {kIac, kNop});
    AppendData(wire, all.data() + 128, 128);
    for (std::size_t at = 0; at < wire.size();) {
        const std::size_t cut = wire[at] == kIac ? 1 : std::min<std::size_t>(7, wire.size() - at);
        server.Send(Bytes(wire.begin() + at, wire.begin() + at + cut));
        at += cut;
    }
    Bytes in;
    uint8_t byte = 0;
    while (in.size() < 256 && port.Read(&byte, 1) == 1)
        in.push_back(byte);
    EXPECT_EQ(in, all);
    SetReadTimeouts(port, 0, 100);
    EXPECT_EQ(port.Read(&byte, 1), 0u) << "nothing more than was sent";
}

// The purges before a command reach the server before it, and data the server sent before their
// answers is dropped.
TEST(NetworkLine, PurgeDropsWhatTheServerHeldBeforeIt) {
    ServerScript stale;
    stale.beforePurgeAnswer = {0xEE, 0xFF, 0x01};
    FakeRfc2217Server server(stale);
    CSerialPort port;
    port.OpenDevice(server.Name());
    SetReadTimeouts(port, 0, kBytesComeMs);

    const std::size_t before = server.RawReceived().size();
    port.Purge(kPurgeTxClear);
    port.Purge(kPurgeRxClear);
    const uint8_t command[] = {0x57, 0xAB, 0x01};
    EXPECT_EQ(port.Write(command, 3), 3u);
    ASSERT_EQ(server.Purges(3), 3); // the greeting's and ours, answered after the stale bytes
    Bytes sent = server.RawReceived();
    sent.erase(sent.begin(), sent.begin() + static_cast<long>(before));
    // The transmit purge on its own, the receive purge in the command's own send.
    const Bytes expected{kIac, kSb,  kComPort, kPurgeData, kPurgeTransmit, kIac, kSe,
                         kIac, kSb,  kComPort, kPurgeData, kPurgeReceive,  kIac, kSe,
                         0x57, 0xAB, 0x01};
    EXPECT_EQ(sent, expected);
    server.SendData({0x43});
    uint8_t in = 0;
    EXPECT_EQ(port.Read(&in, 1), 1u);
    EXPECT_EQ(in, 0x43) << "a stale byte came first";
}

TEST(NetworkLine, AServerThatNeverAnswersPurgesStillCarriesData) {
    ServerScript mute;
    mute.answerPurges = false;
    FakeRfc2217Server server(mute);
    CSerialPort port;
    port.OpenDevice(server.Name());
    SetReadTimeouts(port, 0, kBytesComeMs);
    port.Purge(kPurgeRxClear);
    server.SendData({0x43});
    uint8_t in = 0;
    EXPECT_EQ(port.Read(&in, 1), 1u);
}

// ser2net answers purges that come close together only once; a server may leave one unanswered.
// Neither may leave the line deaf: many purges, one answer, and the data flows; a purge never
// answered costs the exchange after it (its reply is held back, then dropped), not the line.
TEST(NetworkLine, PurgesAnsweredOnceOrNeverCostNoMoreThanAnExchange) {
    FakeRfc2217Server server;
    CSerialPort port;
    port.OpenDevice(server.Name());
    SetReadTimeouts(port, 0, kBytesComeMs);
    const uint8_t command = 0x57;
    server.AnswerPurges(false);
    for (int i = 0; i < 50; ++i) {
        port.Purge(kPurgeRxClear);
        port.Write(&command, 1);
    }
    server.AnswerPurges(true);
    port.Purge(kPurgeRxClear);
    port.Write(&command, 1);
    ASSERT_EQ(server.Purges(52), 52);
    server.SendData({0x43});
    uint8_t in = 0;
    EXPECT_EQ(port.Read(&in, 1), 1u) << "one answer for many purges";

    server.AnswerPurges(false);
    port.Purge(kPurgeRxClear);
    port.Write(&command, 1);
    ASSERT_EQ(server.Purges(53), 53);
    server.SendData({0x43});
    SetReadTimeouts(port, 0, 1500); // past the time a purge's answer is waited for
    EXPECT_EQ(port.Read(&in, 1), 0u) << "held back for the unanswered purge";
    server.SendData({0x44});
    SetReadTimeouts(port, 0, kBytesComeMs);
    EXPECT_EQ(port.Read(&in, 1), 1u) << "the line is not deaf after it";
    EXPECT_EQ(in, 0x44);
}

TEST(NetworkLine, ALostConnectionRaisesLikeAHangUpAndNeverPassesPartOfARead) {
    const InLang english;
    FakeRfc2217Server server;
    CSerialPort port;
    port.OpenDevice(server.Name());
    SetReadTimeouts(port, 0, 5000);
    server.SendData({0x1D, 0x02});
    server.HangUp();
    uint8_t in[5] = {};
    try {
        port.Read(in, 5);
        FAIL() << "the read returned";
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetErrorCode(), EIO);
        EXPECT_NE(Narrow(e.GetErrorMessage()).find("127.0.0.1 port"), std::string::npos);
    }
    EXPECT_THROW(port.Write(in, 1), CSerialException);
}
