// ValidateFileName: the file-name check, logged in the dialog.
#include "FileName.h"

#include "MyEdit.h"
#include "xq520Dlg.h"

bool ValidateFileName(Cxq520Dlg& dlg, const std::wstring& name) {
    const std::optional<std::wstring> problem = CheckFileName(name);
    if (!problem) {
        return true;
    }
    dlg.Log()->AppendLogStamp();
    dlg.Log()->AppendLogText(QString::fromStdWString(*problem));
    return false;
}
