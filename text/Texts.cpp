// SPDX-License-Identifier: MIT
// The table of texts: one row a text, Chinese (the described texts, exactly) beside English (ours).
#include "Texts.h"

#include "TextConvert.h"

#include <array>
#include <cstdarg>
#include <cwchar>
#include <vector>

namespace {

// Maps a text's identifier to its Chinese or English wording, as wide text or as UTF-8. The
// constant table is indexed directly by identifier, and a compile-time check stops the build when
// a row is missing or misplaced. The UTF-8 copies are made from the same rows on first use, so
// both forms share their indexes. Look-ups without a language argument ask CurrentLang() at each
// call. Rows with conversion specifications are formats, which FormatText fills with the caller's
// arguments.
struct TextRow {
    // Kept so that RowsInOrder can compare it with the row's position. The look-ups go by position
    // alone and do not read it.
    TextId id;
    // Where a row is a format, this text and en must have the same conversions in the same order,
    // because the caller passes the same arguments whichever language is in use. kReadLine, for
    // example, takes three integers in both.
    const wchar_t* zh;
    const wchar_t* en;
};

using T = TextId;

// A new text needs a name in TextId and a row at the same position here. The table is constexpr so
// that its order can be checked during the build, and its strings are literals, so pointers to
// them stay valid for the whole run.
constexpr TextRow kRows[] = {
    {T::kOpenPortCaption, L"打开串口(&O)", L"&Open port"},
    // Not the template's caption in Chinese: after a close the access key is C, as the clear
    // button's.
    {T::kReopenPortCaption, L"打开串口(&C)", L"&Open port"},
    {T::kClosePortCaption, L"关闭串口(&O)", L"Cl&ose port"},
    {T::kOpenFailure, L"打开串口 %d 失败\n%ls", L"Cannot open COM%d\n%ls"},
    {T::kTimeout, L"读串口超时 请检测硬件连接", L"No answer in time: check the connection"},
    {T::kSerialFailure, L"串口操作：%s", L"Serial port: %s"},
    {T::kSerialFailureEcho, L"串口操作： %s", L"Serial port: %s"}, // the echo test's, with a space
    {T::kNextPressReconnects, L"\n下次操作时将重新打开串口",
     L"\nThe next command reopens the port"},
    {T::kLineFailedLine, L"串口出错：%ls\n", L"Port failed: %ls\n"},
    {T::kReopenedLine, L"重新打开串口 COM%d\n", L"Reopened COM%d\n"},
    {T::kReopenFailedLine, L"重新打开串口 COM%d 失败：%ls\n", L"Cannot reopen COM%d: %ls\n"},

    {T::kVersionLine, L"版本号： %d(0x%x)\n", L"Version: %d(0x%x)\n"},
    {T::kTestPrompt, L"请输入测试命令数据\n", L"Enter a test value\n"},
    {T::kTestRange, L"输入范围： 0 1 2 ... fe ff", L"Range: 0 1 2 ... fe ff"},
    {T::kTestLine, L"测试命令值：0x%02x 返回值：0x%02x\n", L"Test value: 0x%02x Reply: 0x%02x\n"},
    {T::kModePrompt, L"请输入要设置的模式值\n", L"Enter the mode to set\n"},
    {T::kModeRange, L"输入范围: 0 1 2 ... fe ff", L"Range: 0 1 2 ... fe ff"}, // ASCII colon
    {T::kModeLine, L"设置模式值：0x%02x 返回值：0x%02x\n", L"Set mode: 0x%02x Reply: 0x%02x\n"},
    {T::kIntStatusLine, L"中断状态：0x%02x\n", L"Interrupt status: 0x%02x\n"},
    {T::kDiskLine, L"磁盘状态：0x%02x\n", L"Disk status: 0x%02x\n"},
    {T::kDiskReadyLine, L"磁盘就绪：0x%02x ", L"Disk ready: 0x%02x "},
    {T::kDiskInfo, L"磁盘信息： ", L"Disk info: "},

    {T::kNamePrompt, L"请输入文件名 8+3格式 字母必须大写\n",
     L"Enter a file name: 8.3, capital letters\n"},
    {T::kCreateLine, L"创建文件名： %ls 返回值：0x%02x\n", L"Create file: %ls Reply: 0x%02x\n"},
    {T::kOpenLine, L"打开文件名： %ls 返回值：0x%02x\n", L"Open file: %ls Reply: 0x%02x\n"},
    {T::kNotANumber, L"输入数据错误", L"Not a number"},
    {T::kOffsetPrompt, L"请输入文件文件偏移\n", L"Enter the file offset\n"},
    // Unsigned from 2^31 up.
    {T::kOffsetLine, L"文件偏移值：%u 返回值：0x%02x\n", L"File offset: %u Reply: 0x%02x\n"},
    {T::kWritePrompt, L"请输入要写入的数据\n", L"Enter the data to write\n"},
    {T::kWriteLine, L"写文件长度：%d 返回值：0x%02x\n", L"Write length: %d Reply: 0x%02x\n"},
    {T::kWriteCaption, L"字节写 - [ %d ]", L"Write bytes - [ %d ]"},
    {T::kReadPrompt, L"请输入需要读取的字节数\n", L"Enter the number of bytes to read\n"},
    {T::kReadLimit, L"每次最多读取字节数：%d", L"At most %d bytes a read"},
    {T::kReadLine, L"读文件长度：%d 实际读长度：%d 返回值：0x%02x\n",
     L"Read length: %d Got: %d Reply: 0x%02x\n"},
    {T::kCloseLine, L"关闭文件：0x%02x\n", L"Close file: 0x%02x\n"},

    {T::kVersionTip, L"获取固件版本号", L"Get the firmware version"},
    {T::kTestTip, L"写入测试数据 返回测试数据按位取反",
     L"Send a test value: the chip returns it with every bit inverted"},
    {T::kModeTip, L"3为SD卡模式 6为U盘模式", L"3: SD card mode, 6: USB drive mode"},
    {T::kIntStatusTip, L"获取中断状态", L"Get the interrupt status"},
    {T::kDiskTip, L"检测磁盘连接状态 该命令不支持SD卡模式",
     L"Check that a disk is connected (not in SD card mode)"},
    {T::kDiskReadyTip, L"检测磁盘是否准备就绪 并返回磁盘信息",
     L"Check that the disk is ready, and show its details"},
    {T::kCreateTip,
     L"创建文件 只演示根目录下创建文件 文件名必须为8+3格式 字母必须大写 文件名例子： \\ABC.TXT",
     L"Create a file in the root folder: an 8.3 name in capital letters, e.g. \\ABC.TXT"},
    {T::kOpenTip,
     L"打开文件 只演示根目录下打开文件 文件名必须为8+3格式 字母必须大写 文件名例子： \\ABC.TXT",
     L"Open a file in the root folder: an 8.3 name in capital letters, e.g. \\ABC.TXT"},
    {T::kOffsetTip, L"设置读写文件的偏移指针 0-0xffffffff",
     L"Set the offset where the file is read and written: 0-0xffffffff"},
    {T::kWriteTip, L"按字节方式写文件 每次最多写入 %d 字节",
     L"Write the bytes to the file, at most %d bytes at a time"},
    {T::kReadTip, L"按字节方式读文件 每次最多读入 %d 字节",
     L"Read bytes from the file, at most %d bytes at a time"},
    {T::kCloseFileTip, L"关闭文件", L"Close the file"},

    {T::kAboutItem, L"关于 xq520dbg(&A)...", L"&About xq520dbg..."}, // string 101
    {T::kShowBytesItem, L"显示收发字节", L"Show bytes on the line"},
    {T::kLogFileItem, L"记录日志到文件...", L"Log to file..."},
    // Each names the other language in its own words: the reader of this item wants that one.
    {T::kOtherLangItem, L"English (after restart)", L"中文（重新启动后生效）"},
    // The save dialog's file types: a log is plain text, named .log unless the user types another.
    {T::kLogFileKind, L"日志文件", L"Log files"},
    {T::kAnyFileKind, L"所有文件", L"All files"},
    {T::kLogFileOpenFailure, L"无法打开日志文件 %ls\n%ls", L"Cannot open the log file %ls\n%ls"},
    {T::kLogFileWriteFailure, L"写日志文件 %ls 失败，已停止记录\n%ls",
     L"Cannot write the log file %ls; logging stopped\n%ls"},
    {T::kCopyItem, L"复制(&C)", L"&Copy"},
    {T::kSelectAllItem, L"全选(&A)", L"Select &all"},

    {T::kVersionCaption, L"获取版本", L"Get version"},
    {T::kTestCaption, L"测试命令", L"Test cmd"},
    {T::kModeCaption, L"设置模式", L"Set mode"},
    {T::kIntStatusCaption, L"中断状态", L"Interrupt status"},
    {T::kDiskCaption, L"检测磁盘状态", L"Disk status"},
    {T::kDiskReadyCaption, L"检测磁盘就绪", L"Disk ready"},
    {T::kCreateCaption, L"创建文件", L"Create file"},
    {T::kOpenCaption, L"打开文件", L"Open file"},
    {T::kOffsetCaption, L"设置偏移", L"Set offset"},
    {T::kWriteDataCaption, L"写数据", L"Write data"},
    {T::kReadDataCaption, L"读数据", L"Read data"},
    {T::kCloseFileCaption, L"关闭文件", L"Close file"},
    {T::kClearCaption, L"清空(&C)", L"&Clear"},
    {T::kPortGroup, L"串口操作", L"Serial port"},
    {T::kChipGroup, L"1.XQ520初始化", L"1. XQ520 setup"},
    {T::kDiskGroup, L"2.磁盘初始化", L"2. Disk setup"},
    {T::kFileGroup, L"3.文件操作", L"3. Files"},
    {T::kWriteGroup, L"字节写", L"Write bytes"},
    {T::kReadGroup, L"字节读", L"Read bytes"},
    {T::kOffsetGroup, L"文件偏移", L"File offset"},
    {T::kReadCountLabel, L"读取字节数:", L"Bytes:"},
    {T::kFileNameHint, L"文件名必须为8+3格式 字母必须大写 文件名例子： \\ABC.TXT",
     L"An 8.3 name in capital letters, e.g. \\ABC.TXT"},
    {T::kNameNoLeadingSlash, L"文件名非法 必须与 / 或 \\ 字符开始\n",
     L"Invalid file name: it must start with / or \\\n"},
    {T::kNameNothingAfter, L"文件名非法\n", L"Invalid file name\n"},
    {T::kNameMoreThanOneLevel, L"文件名非法 演示只支持一级文件名\n",
     L"Invalid file name: only one level, no folders\n"},
    {T::kNameLowerCase, L"文件名非法 字母必须大写\n",
     L"Invalid file name: letters must be capitals\n"},

    {T::kAboutCaption, L"关于", L"About"},
    {T::kAboutName, L"xq520dbg，%ls 版", L"xq520dbg, version %ls"},
    {T::kAboutLine, L"XQ520 串口调试工具", L"XQ520 serial debugging tool"},
    {T::kOk, L"确定", L"OK"},

    {T::kPortBusyHint, L"另一个程序正在使用该串口：请关闭它或等它结束，然后重试",
     L"another program holds the port: end it, or wait for it, and try again"},
    {T::kUnmappedHint, L"COM%d 没有对应的设备：请用 xq520dbg-ports 映射一个",
     L"COM%d is mapped to no device: map one with xq520dbg-ports"},
    {T::kMappedDeviceMissingHint,
     L"COM%d 对应的设备不存在：适配器插好了吗？xq520dbg-ports 可列出串口设备",
     L"COM%d is mapped to a device that is not there: is the adapter plugged in? "
     L"xq520dbg-ports lists the serial devices"},
    {T::kPortsToolHint, L"xq520dbg-ports 可列出串口设备，并把 COM 号映射到其中之一",
     L"xq520dbg-ports lists the serial devices and maps a COM number to one"},
    {T::kDeviceGoneHint, L"设备已断开：适配器还插着吗？",
     L"the device went away: is the adapter still plugged in?"},
    {T::kNoGroupHint, L"没有哪个用户组可以使用它：只有管理员能授予权限，例如用一条 udev 规则",
     L"no group may use it: only an administrator can grant access, for example with a udev "
     L"rule"},
    {T::kJoinGroupHint,
     L"其用户组“%ls”的成员可以使用它：用“sudo usermod -aG %ls $USER”加入该组，然后重新登录",
     L"members of its group '%ls' may use it: join it with 'sudo usermod -aG %ls $USER', then "
     L"log in again"},
    {T::kSimulatorEndedHint,
     L"COM%d 上的模拟芯片已不在运行，其映射已删除：请用开始菜单项“xq520dbg with a simulated "
     L"chip”（xq520dbg --simulate）重新启动它",
     L"the simulated chip on COM%d is no longer running, and its mapping is removed: start it "
     L"again with the Start-menu item \"xq520dbg with a simulated chip\" (xq520dbg --simulate)"},
    {T::kDeviceManagerHint, L"设备管理器在“端口 (COM 和 LPT)”下列出 COM 端口",
     L"Device Manager lists the COM ports under \"Ports (COM & LPT)\""},
    {T::kServerBusyHint, L"另一个客户端正在使用服务器的这个端口：请等它断开后重试",
     L"another client is using that port of the server: wait until it disconnects, and try "
     L"again"},
    {T::kServerRefusedHint,
     L"服务器（ser2net 或 xq520sim --rfc2217）是否在那里运行并带着它的串口设备？端口号对吗？",
     L"is the server (ser2net, or xq520sim --rfc2217) running there, with its serial device, and "
     L"is the port number right?"},
    {T::kServerLostHint, L"与服务器的连接已断开：服务器还在运行吗？网络通吗？",
     L"the connection to the server was lost: is the server still running, and the network up?"},
    {T::kServerTimedOutHint, L"主机能连通吗？那个端口上有 RFC 2217 服务器在监听吗？",
     L"is the host reachable, and is an RFC 2217 server listening on that port?"},

    {T::kNetWhere, L"%ls 端口 %ls", L"%ls port %ls"},
    {T::kNetCannotResolve, L"无法解析主机名 %ls", L"cannot resolve the host name %ls"},
    {T::kNetNoConnectionWithin, L"%ls（%d 秒内未能连接）", L"%ls (no connection within %d s)"},
    {T::kNetConnectionLost, L"与 %ls 的连接已断开", L"the connection to %ls was lost"},
    {T::kNetConnectionClosed, L"%ls 关闭了连接", L"the connection to %ls was closed"},
    {T::kNetWinsock, L"Winsock 无法启动", L"Winsock does not start"},
    {T::kNetNoAnswerWithin, L"%ls 在 %d 秒内没有 RFC 2217 应答（%ls）",
     L"no RFC 2217 answer from %ls within %d s (%ls)"},
    {T::kNetServerAnswered, L"%ls 的服务器回答“%ls”后关闭了连接",
     L"the server at %ls answered \"%ls\" and closed the connection"},
    {T::kNetServerRefuses, L"%ls 的服务器拒绝了%ls", L"the server at %ls refuses %ls"},
    {T::kNetServerStuck, L"%ls 不再接收数据（服务器卡住了）",
     L"%ls takes nothing more (the server is stuck)"},
    {T::kNetBadName, L"网络端口的写法是 rfc2217://主机:端口（IPv6 地址放在方括号里），不是 %ls",
     L"a network port is rfc2217://HOST:PORT (an IPv6 address in brackets), not %ls"},
    {T::kNetNoComPortAnswer, L"COM-PORT-OPTION 没有应答", L"no answer to the COM-PORT-OPTION"},
    {T::kNetNoBinaryAgreement, L"未能商定二进制模式", L"no agreement on binary mode"},
    {T::kNetNoSettingAnswer, L"设置%ls没有应答", L"no answer to setting %ls"},
    {T::kNetNotRfc2217, L"COM-PORT-OPTION（它不是 RFC 2217 服务器）",
     L"the COM-PORT-OPTION (the server is not an RFC 2217 server)"},
    {T::kNetBinaryOut, L"我方发送用的二进制模式", L"binary mode for what we send"},
    {T::kNetBinaryIn, L"它发送用的二进制模式", L"binary mode for what it sends"},
    {T::kNetSettingRefused, L"%ls %ls（它设成了 %ls）", L"%ls %ls (it set %ls)"},
    {T::kNetSpeed, L"速率", L"the speed"},
    {T::kNetDataSize, L"数据位", L"the data size"},
    {T::kNetParity, L"校验", L"the parity"},
    {T::kNetStopBits, L"停止位", L"the stop bits"},
    {T::kNetFlowControl, L"流控", L"the flow control"},
    {T::kNetBaud, L"%d 波特", L"%d baud"},
    {T::kNetDataBits, L"%d 个数据位", L"%d data bits"},
    {T::kNetNoParity, L"无校验", L"no parity"},
    {T::kNetOddParity, L"奇校验", L"odd parity"},
    {T::kNetEvenParity, L"偶校验", L"even parity"},
    {T::kNetMarkParity, L"标记校验", L"mark parity"},
    {T::kNetSpaceParity, L"空格校验", L"space parity"},
    {T::kNetParityValue, L"校验 %d", L"parity %d"},
    {T::kNetOneStopBit, L"1 个停止位", L"1 stop bit"},
    {T::kNetTwoStopBits, L"2 个停止位", L"2 stop bits"},
    {T::kNetOneAndHalfStopBits, L"1.5 个停止位", L"1.5 stop bits"},
    {T::kNetStopValue, L"停止位 %d", L"stop size %d"},
    {T::kNetNoFlowControl, L"无流控", L"no flow control"},
    {T::kNetControlValue, L"流控 %d", L"control %d"},
};

// kCount stands for the number of texts and has no row of its own. The valid indexes run from 0 to
// kCount - 1.
constexpr std::size_t kRowCount = static_cast<std::size_t>(TextId::kCount);

// Every name has its row, at its own place, so a look-up is an index.
constexpr bool RowsInOrder() {
    // The count is compared first because the loop below runs to kRowCount and would read past the
    // end of a shorter table.
    if (sizeof kRows / sizeof kRows[0] != kRowCount)
        return false;
    for (std::size_t i = 0; i < kRowCount; ++i) {
        // One misplaced row is enough to fail. If the first two rows changed places, place 0 would
        // hold kReopenPortCaption, whose value is 1, and the result would be false. A row entered
        // twice fails too, as one of the copies sits at a place that is not its own.
        if (static_cast<std::size_t>(kRows[i].id) != i)
            return false;
    }
    return true;
}
// The look-ups do no search and no bounds check, so they depend on this holding. Without it, a row
// put in the wrong place would make other names show the wrong text, with no error at run time.
static_assert(RowsInOrder(), "the table of texts has one row a name, in the names' order");

// Element 0 holds the Chinese texts and element 1 the English ones, each in the table's order, so
// a TextId indexes these vectors just as it indexes kRows.
const std::array<std::vector<std::string>, 2>& Utf8Rows() {
    // A static local is initialised once, on the first call, and the language guarantees this even
    // when several threads arrive together. A program that asks for no UTF-8 text does not pay for
    // the conversion. The vectors are const afterwards, so their strings do not move and pointers
    // into them stay good.
    static const std::array<std::vector<std::string>, 2> rows = [] {
        std::array<std::vector<std::string>, 2> made;
        for (const TextRow& row : kRows) {
            // Both languages are converted in the same pass, so a later change of language needs
            // no new conversion.
            made[0].push_back(WideToUtf8(row.zh));
            made[1].push_back(WideToUtf8(row.en));
        }
        return made;
    }();
    return rows;
}

} // namespace

// id must be a real text's name: kCount, or a number cast to TextId from outside the range, would
// read beyond the table. The caller does not own the returned pointer and must not free it.
const wchar_t* Text(TextId id, Lang lang) {
    const TextRow& row = kRows[static_cast<std::size_t>(id)];
    // English has to be asked for by name; any other value gives the Chinese text, as in LangName.
    return lang == Lang::En ? row.en : row.zh;
}

// The language is read anew each time. A pointer fetched before SetCurrentLang keeps pointing to
// the old language's text, so a caption already on screen changes only when its owner looks it up
// and sets it again.
const wchar_t* Text(TextId id) {
    return Text(id, CurrentLang());
}

// The pointer leads into the strings held by Utf8Rows, so it stays valid after the call and needs
// no copy. As with Text, id must lie below kCount.
const char* TextUtf8(TextId id, Lang lang) {
    // kClosePortCaption is row 2, so in English this reads element 1, entry 2: "Cl&ose port".
    return Utf8Rows()[lang == Lang::En ? 1 : 0][static_cast<std::size_t>(id)].c_str();
}

const char* TextUtf8(TextId id) {
    return TextUtf8(id, CurrentLang());
}

// The compiler does not check the arguments against a wide format, so their types must match its
// conversions exactly; a mismatch is undefined behaviour. The English kReopenedLine with the
// argument 3 gives "Reopened COM3" and a line break, 14 characters.
std::wstring FormatText(const wchar_t* format, ...) {
    // vswprintf cannot say how much room it wants: grow until the text fits.
    std::wstring text(128, L'\0');
    for (;;) {
        va_list args;
        // vswprintf uses up the argument list, so each attempt has to start it afresh inside the
        // loop. Moving this pair outside would make the second attempt read arguments that are
        // already spent.
        va_start(args, format);
        const int n = std::vswprintf(&text[0], text.size(), format, args);
        va_end(args);
        // vswprintf returns a negative number when the text does not fit, and also when an
        // argument cannot be converted. A returned count leaves out the terminating zero, which
        // needs a place as well: 127 characters fit the first buffer of 128, while 128 characters
        // go round again with 512.
        if (n >= 0 && static_cast<std::size_t>(n) < text.size()) {
            // Cuts off the terminator and the unused rest of the buffer, so that size() is the
            // length of the text.
            text.resize(static_cast<std::size_t>(n));
            return text;
        }
        // The two kinds of failure look alike from here, so growth must have an end. The buffer
        // goes 128, 512, 2048 and on to 2^23, which is still below the limit and grows once more
        // to 2^25. If that tenth attempt fails too, the caller gets an empty string, which looks
        // the same as a format that produced no text.
        if (text.size() >= (std::size_t{1} << 24)) {
            return std::wstring(); // a format that cannot be met (an unconvertible argument)
        }
        // Growing fourfold keeps the number of repeated attempts small: a text of 3000 characters
        // fails at 128, 512 and 2048 and fits at 8192.
        text.resize(text.size() * 4);
    }
}
