// The file buttons (placeholder until the actions land).
#include "xq520Dlg.h"

void Cxq520Dlg::OnCreateFile() {}
void Cxq520Dlg::OnOpenFile() {}
void Cxq520Dlg::OnSetOffset() {}
void Cxq520Dlg::OnWriteData() {}
void Cxq520Dlg::OnReadData() {}
void Cxq520Dlg::OnCloseFile() {}
void Cxq520Dlg::OnWriteDataChange() {}
