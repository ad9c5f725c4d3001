// SPDX-License-Identifier: MIT
// A network failure's error codes on one OS, as a table each socket file fills for its OS, so that
// raising a failure and recognising one read the same rows.
#pragma once

#include "NetSocket.h"

#include <cstddef>

// The first row of a kind gives the code it raises; a later row, another code meaning the same.
struct NetFailureCode {
    NetFailure kind;
    int code;
};

// The code kind raises. Every kind has a row; the first row stands in for a kind without one.
template <std::size_t N> int RaisedCode(const NetFailureCode (&rows)[N], NetFailure kind) {
    for (const NetFailureCode& row : rows)
        if (row.kind == kind)
            return row.code;
    return rows[0].code;
}

// The kind code stands for; false for a code no row has.
template <std::size_t N>
bool FailureOfCode(const NetFailureCode (&rows)[N], int code, NetFailure& kind) {
    for (const NetFailureCode& row : rows)
        if (row.code == code) {
            kind = row.kind;
            return true;
        }
    return false;
}
