// SPDX-License-Identifier: MIT
// The dialog templates as data: the windows are built from these tables at start.
#include "DialogTemplates.h"

#include "ControlIds.h"
#include "Strings.h"

namespace Res {
namespace {

using K = ControlKind;

constexpr unsigned kButton = kTabStop;
constexpr unsigned kLineEdit = kAutoHScroll | kBorder | kTabStop;
constexpr unsigned kLabel = kGroupStart;

#define XQ520_HINT "文件名必须为8+3格式 字母必须大写 文件名例子： \\ABC.TXT"

const ControlTemplate kMainControls[] = {
    {DlgId::kPortButton, K::PushButton, "打开串口(&O)", 19, 46, 65, 18, kButton, nullptr},
    {DlgId::kPortList, K::ComboBox, "", 19, 25, 42, 80, kVScroll | kTabStop, nullptr},
    {DlgId::kVersionButton, K::PushButton, "获取版本", 19, 115, 65, 18, kButton, nullptr},
    {DlgId::kTestButton, K::PushButton, "测试命令", 19, 141, 49, 18, kButton, nullptr},
    {DlgId::kTestValue, K::Edit, "", 75, 144, 16, 13, kCentre | kLineEdit, nullptr},
    {DlgId::kModeButton, K::PushButton, "设置模式", 19, 167, 48, 18, kButton, nullptr},
    {DlgId::kModeValue, K::Edit, "", 75, 170, 16, 13, kCentre | kDigitsOnly | kLineEdit, nullptr},
    {DlgId::kIntStatusButton, K::PushButton, "中断状态", 19, 235, 69, 18, kButton, nullptr},
    {DlgId::kDiskButton, K::PushButton, "检测磁盘状态", 19, 263, 69, 18, kButton, nullptr},
    {DlgId::kDiskReadyButton, K::PushButton, "检测磁盘就绪", 19, 289, 69, 18, kButton, nullptr},
    {DlgId::kCreateName, K::Edit, "", 130, 35, 98, 13, kLineEdit, nullptr},
    {DlgId::kCreateButton, K::PushButton, "创建文件", 260, 32, 66, 18, kButton, nullptr},
    {DlgId::kOpenName, K::Edit, "", 130, 95, 98, 13, kLineEdit, nullptr},
    {DlgId::kOpenButton, K::PushButton, "打开文件", 260, 93, 66, 18, kButton, nullptr},
    {DlgId::kOffsetValue, K::Edit, "", 130, 155, 61, 13, kDigitsOnly | kLineEdit, nullptr},
    {DlgId::kOffsetButton, K::PushButton, "设置偏移", 260, 150, 66, 18, kButton, nullptr},
    {DlgId::kWriteData, K::Edit, "", 130, 194, 100, 24,
     kMultiLine | kNoHideSel | kVScroll | kBorder | kTabStop, nullptr},
    {DlgId::kWriteButton, K::PushButton, "写数据", 260, 198, 66, 18, kButton, nullptr},
    {DlgId::kReadCount, K::Edit, "", 183, 245, 46, 13, kDigitsOnly | kLineEdit, nullptr},
    {DlgId::kReadButton, K::PushButton, "读数据", 260, 242, 66, 18, kButton, nullptr},
    {DlgId::kCloseFileButton, K::PushButton, "关闭文件", 260, 285, 66, 18, kButton, nullptr},
    {DlgId::kClearButton, K::PushButton, "清空(&C)", 7, 428, 359, 16, kButton, nullptr},
    {0, K::GroupBox, "串口操作", 7, 7, 91, 64, 0, "portGroup"},
    {0, K::GroupBox, "1.XQ520初始化", 7, 97, 91, 97, 0, "chipGroup"},
    {0, K::GroupBox, "2.磁盘初始化", 7, 217, 91, 100, 0, "diskGroup"},
    {0, K::GroupBox, "3.文件操作", 109, 7, 257, 310, 0, "fileGroup"},
    {0, K::GroupBox, "创建文件", 119, 22, 240, 50, 0, "createGroup"},
    {0, K::GroupBox, "打开文件", 119, 81, 240, 50, 0, "openGroup"},
    {DlgId::kWriteGroup, K::GroupBox, "字节写", 119, 182, 240, 43, 0, nullptr},
    {0, K::GroupBox, "字节读", 119, 231, 240, 34, 0, "readGroup"},
    {0, K::GroupBox, "关闭文件", 119, 274, 240, 34, 0, "closeGroup"},
    {0, K::Static, "读取字节数:", 130, 249, 45, 8, kLabel, "readCountLabel"},
    {0, K::GroupBox, "文件偏移", 119, 139, 240, 34, 0, "offsetGroup"},
    {DlgId::kLed, K::Static, "L", 74, 27, 9, 8, kLabel, nullptr},
    {DlgId::kLog, K::RichEdit, "", 7, 324, 359, 97,
     kMultiLine | kReadOnly | kAutoHScroll | kHScroll | kVScroll | kWantReturn | kBorder | kTabStop,
     nullptr},
    {0, K::Static, XQ520_HINT, 130, 56, 221, 8, kLabel, "createHint"},
    {0, K::Static, XQ520_HINT, 130, 115, 221, 8, kLabel, "openHint"},
};

const ControlTemplate kAboutControls[] = {
    {0, K::Icon, kIconApp, 14, 14, 20, 20, 0, "aboutIcon"},
    {DlgId::kAboutName, K::Static, "xq520dbg，" XQ520_VERSION " 版", 42, 14, 114, 8,
     kNoPrefix | kGroupStart, nullptr},
    {DlgId::kAboutLine, K::Static, "", 42, 26, 114, 8, kGroupStart, nullptr},
    {DlgId::kOk, K::DefPushButton, "确定", 113, 41, 50, 14, kGroupStart | kTabStop, nullptr},
};

template <int N> constexpr int Count(const ControlTemplate (&)[N]) {
    return N;
}

const DialogTemplate kMain = {DlgId::kMainDialog,  375, 451, "", "宋体", 9, kMainControls,
                              Count(kMainControls)};
const DialogTemplate kAbout = {
    DlgId::kAboutDialog, 170, 62, "关于", "MS Shell Dlg", 9, kAboutControls, Count(kAboutControls)};

} // namespace

const DialogTemplate& MainDialogTemplate() {
    return kMain;
}
const DialogTemplate& AboutDialogTemplate() {
    return kAbout;
}

} // namespace Res
