// SPDX-License-Identifier: MIT
// Every text the main dialog's behaviour shows: log lines, message boxes, captions, the title and
// the tips, each as the window shows it. Formats are wide printf formats (strings as %ls). The
// file-name messages stand beside their checks (input/FileNameCheck.cpp); captions the window
// starts with are in the dialog template (res/DialogTemplates.cpp).
#pragma once

namespace DlgText {

// Title, port list and port button.
inline constexpr wchar_t kTitle[] = L"%ls v%ls";
inline constexpr wchar_t kTitleWithPort[] = L"%ls v%ls - COM%d(9600,8,N,1)";
inline constexpr wchar_t kPortListItem[] = L"COM %d";
inline constexpr wchar_t kClosePortCaption[] = L"关闭串口(&O)";
// Not the template's "打开串口(&O)": after a close the access key is C, as the clear button's.
inline constexpr wchar_t kOpenPortCaption[] = L"打开串口(&C)";
inline constexpr wchar_t kOpenFailure[] = L"打开串口 %d 失败\n%ls";

// The failures every chip action shares. "%s" is replaced, not formatted: the system's text may
// hold "%" itself.
inline constexpr wchar_t kTimeout[] = L"读串口超时 请检测硬件连接";
inline constexpr wchar_t kSerialFailure[] = L"串口操作：%s";
inline constexpr wchar_t kSerialFailureEcho[] = L"串口操作： %s"; // the echo test's, with a space
// Under the serial-failure box's text: the line is closed, and the next press reopens it.
inline constexpr wchar_t kNextPressReconnects[] = L"\n下次操作时将重新打开串口";
// Log lines of a failed line and of its reopening.
inline constexpr wchar_t kLineFailedLine[] = L"串口出错：%ls\n";
inline constexpr wchar_t kReopenedLine[] = L"重新打开串口 COM%d\n";
inline constexpr wchar_t kReopenFailedLine[] = L"重新打开串口 COM%d 失败：%ls\n";

// Chip and disk actions.
inline constexpr wchar_t kVersionLine[] = L"版本号： %d(0x%x)\n";
inline constexpr wchar_t kTestPrompt[] = L"请输入测试命令数据\n";
inline constexpr wchar_t kTestRange[] = L"输入范围： 0 1 2 ... fe ff";
inline constexpr wchar_t kTestLine[] = L"测试命令值：0x%02x 返回值：0x%02x\n";
inline constexpr wchar_t kModePrompt[] = L"请输入要设置的模式值\n";
inline constexpr wchar_t kModeRange[] =
    L"输入范围: 0 1 2 ... fe ff"; // ASCII colon, unlike the test's
inline constexpr wchar_t kModeLine[] = L"设置模式值：0x%02x 返回值：0x%02x\n";
inline constexpr wchar_t kIntStatusLine[] = L"中断状态：0x%02x\n";
inline constexpr wchar_t kDiskLine[] = L"磁盘状态：0x%02x\n";
inline constexpr wchar_t kDiskReadyLine[] = L"磁盘就绪：0x%02x ";
inline constexpr wchar_t kDiskInfo[] = L"磁盘信息： ";

// File actions.
inline constexpr wchar_t kNamePrompt[] = L"请输入文件名 8+3格式 字母必须大写\n";
inline constexpr wchar_t kCreateLine[] = L"创建文件名： %ls 返回值：0x%02x\n";
inline constexpr wchar_t kOpenLine[] = L"打开文件名： %ls 返回值：0x%02x\n";
inline constexpr wchar_t kNotANumber[] = L"输入数据错误";
inline constexpr wchar_t kOffsetPrompt[] = L"请输入文件文件偏移\n";
inline constexpr wchar_t kOffsetLine[] =
    L"文件偏移值：%u 返回值：0x%02x\n"; // unsigned from 2^31 up
inline constexpr wchar_t kWritePrompt[] = L"请输入要写入的数据\n";
inline constexpr wchar_t kWriteLine[] = L"写文件长度：%d 返回值：0x%02x\n";
inline constexpr wchar_t kWriteCaption[] = L"字节写 - [ %d ]";
inline constexpr wchar_t kReadPrompt[] = L"请输入需要读取的字节数\n";
inline constexpr wchar_t kReadLimit[] = L"每次最多读取字节数：%d";
inline constexpr wchar_t kReadLine[] = L"读文件长度：%d 实际读长度：%d 返回值：0x%02x\n";
inline constexpr wchar_t kDumpRule[] = L"---------------------------------------------\n"; // 45
inline constexpr wchar_t kCloseLine[] = L"关闭文件：0x%02x\n";

// Tips of the command buttons.
inline constexpr wchar_t kVersionTip[] = L"获取固件版本号";
inline constexpr wchar_t kTestTip[] = L"写入测试数据 返回测试数据按位取反";
inline constexpr wchar_t kModeTip[] = L"3为SD卡模式 6为U盘模式";
inline constexpr wchar_t kIntStatusTip[] = L"获取中断状态";
inline constexpr wchar_t kDiskTip[] = L"检测磁盘连接状态 该命令不支持SD卡模式";
inline constexpr wchar_t kDiskReadyTip[] = L"检测磁盘是否准备就绪 并返回磁盘信息";
inline constexpr wchar_t kCreateTip[] = L"创建文件 只演示根目录下创建文件 文件名必须为8+3格式 "
                                        L"字母必须大写 文件名例子： \\ABC.TXT";
inline constexpr wchar_t kOpenTip[] = L"打开文件 只演示根目录下打开文件 文件名必须为8+3格式 "
                                      L"字母必须大写 文件名例子： \\ABC.TXT";
inline constexpr wchar_t kOffsetTip[] = L"设置读写文件的偏移指针 0-0xffffffff";
inline constexpr wchar_t kWriteTip[] = L"按字节方式写文件 每次最多写入 %d 字节";
inline constexpr wchar_t kReadTip[] = L"按字节方式读文件 每次最多读入 %d 字节";
inline constexpr wchar_t kCloseFileTip[] = L"关闭文件";

// The line view and the log file: menu items, and the log file's failures (its name, the
// system's reason).
inline constexpr wchar_t kShowBytesItem[] = L"显示收发字节";
inline constexpr wchar_t kLogFileItem[] = L"记录日志到文件...";
// The save dialog's file types: a log is plain text, named .log unless the user types another.
inline constexpr wchar_t kLogFileKind[] = L"日志文件";
inline constexpr wchar_t kAnyFileKind[] = L"所有文件";
inline constexpr wchar_t kLogFileTitle[] = L" - %ls";
inline constexpr wchar_t kLogFileOpenFailure[] = L"无法打开日志文件 %ls\n%ls";
inline constexpr wchar_t kLogFileWriteFailure[] = L"写日志文件 %ls 失败，已停止记录\n%ls";

} // namespace DlgText
