// SPDX-License-Identifier: MIT
// Counts heap allocations made through operator new while a counter is alive.
#pragma once

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    // Allocations since construction.
    int Count() const;
};
