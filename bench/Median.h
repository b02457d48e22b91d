#pragma once

#include <algorithm>
#include <vector>

// The middle one of the values (of two in the middle, the larger); 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
