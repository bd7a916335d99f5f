// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// The memory the test's own process holds, as Linux counts it, for the tests and the soak that
// look for growth.
#pragma once

#include <cstdio>

#include <unistd.h>

namespace testing_memory {

// The resident memory of this process, in KiB; 0 where it cannot be read.
inline long residentKiB()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace testing_memory
