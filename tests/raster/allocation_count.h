// How many times this program has called the global operator new: the
// draws promise to allocate nothing once their first call has run.
#pragma once

#include <cstddef>

namespace kit::testing {

std::size_t AllocationCount();

}  // namespace kit::testing
