// The chip and disk buttons (placeholder until the actions land).
#include "xq520Dlg.h"

void Cxq520Dlg::OnGetVersion() {}
void Cxq520Dlg::OnTestCommand() {}
void Cxq520Dlg::OnSetMode() {}
void Cxq520Dlg::OnIntStatus() {}
void Cxq520Dlg::OnCheckDisk() {}
void Cxq520Dlg::OnCheckDiskReady() {}
