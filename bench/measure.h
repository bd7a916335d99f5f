// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 MIRVAL developers

// What the Wayland benchmarks share: the clocks they read and how they sum up a series.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

namespace measure {

inline double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The CPU that the whole process (every thread) has spent so far.
inline double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
           (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1e3;
}

// The process's resident and proportional memory now, in KiB (smaps_rollup); -1 where unknown.
inline std::pair<long, long> memoryKiB()
{
    std::FILE *file = std::fopen("/proc/self/smaps_rollup", "r");
    long resident = -1, proportional = -1;
    if (!file)
        return {resident, proportional};
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        long value = 0;
        if (std::sscanf(line, "Rss: %ld kB", &value) == 1)
            resident = value;
        else if (std::sscanf(line, "Pss: %ld kB", &value) == 1)
            proportional = value;
    }
    std::fclose(file);
    return {resident, proportional};
}

// -1 for an empty series.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double percentile95(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

} // namespace measure
