#pragma once

namespace pixtally {

// The largest picture any decode in the program may make, in mebibytes:
// 64 Mi pixels at four bytes a pixel.
inline constexpr int kImageAllocationLimitMiB = 256;

// Qt keeps one image allocation limit for the whole process, read by every
// QImageReader in every thread. The program sets it to
// kImageAllocationLimitMiB, once, before its first decode, and never per
// file: a limit set for one file would hold for whatever another thread
// decodes meanwhile (a tiny icon's limit turned camera pictures into white
// thumbnails). Cheap after the first call.
void UseImageAllocationLimit();

} // namespace pixtally
