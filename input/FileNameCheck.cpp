// SPDX-License-Identifier: MIT
// The chip's file-name rule, as the dialog and xq520ctl check it.
#include "FileNameCheck.h"

std::optional<FileNameProblem> FindFileNameProblem(const std::wstring& name) {
    if (name.empty() || (name[0] != L'/' && name[0] != L'\\'))
        return FileNameProblem::NoLeadingSlash;
    if (name.size() == 1)
        return FileNameProblem::NothingAfter;
    const std::wstring rest = name.substr(1);
    if (rest.find(L'/') != std::wstring::npos || rest.find(L'\\') != std::wstring::npos)
        return FileNameProblem::MoreThanOneLevel;
    for (wchar_t c : rest) {
        if (c >= L'a' && c <= L'z')
            return FileNameProblem::LowerCase;
    }
    return std::nullopt;
}

bool IsShortName(const std::string& leaf) {
    // No byte of a double-byte character is a dot, so the bytes can be split at one.
    const std::size_t dot = leaf.find('.');
    if (dot == std::string::npos)
        return !leaf.empty() && leaf.size() <= 8;
    const std::size_t extension = leaf.size() - dot - 1;
    return dot >= 1 && dot <= 8 && extension >= 1 && extension <= 3 &&
           leaf.find('.', dot + 1) == std::string::npos;
}
