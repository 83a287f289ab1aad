/*
 * Caps the reader process's address space at start, unless the build uses the address sanitizer,
 * which is detected at compile time through either clang's feature test or GCC's macro.
 */
#include "reader/memory_limit.h"

#include <algorithm>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PIXTALLY_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PIXTALLY_ADDRESS_SANITIZER 1
#endif

namespace pixtally::reader {

bool BuiltWithAddressSanitizer()
{
#ifdef PIXTALLY_ADDRESS_SANITIZER
    return true;
#else
    return false;
#endif
}

bool ApplyReaderMemoryLimit()
{
    if (BuiltWithAddressSanitizer())
        return true;
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    // Never above a hard limit set by whoever started the program.
    limit.rlim_cur =
        limit.rlim_max == RLIM_INFINITY ? kReaderAddressSpace : std::min(limit.rlim_max, kReaderAddressSpace);
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

} // namespace pixtally::reader
