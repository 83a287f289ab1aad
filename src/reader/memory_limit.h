#pragma once

#include <sys/resource.h>

namespace pixtally::reader {

// The address space a reader may take: a hostile file that makes a parser
// allocate without end fails its allocation here, ending the reader, before
// it can take the machine's memory.
inline constexpr rlim_t kReaderAddressSpace = rlim_t(2) * 1024 * 1024 * 1024;

// Limits this process's address space (RLIMIT_AS) to kReaderAddressSpace.
// Builds with the address sanitizer reserve terabytes of address space for
// their shadow memory and are left unlimited. False when the limit could
// not be set.
bool ApplyReaderMemoryLimit();

// Whether this build runs under the address sanitizer.
bool BuiltWithAddressSanitizer();

} // namespace pixtally::reader
