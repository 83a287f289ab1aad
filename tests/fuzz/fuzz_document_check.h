#pragma once

#include "fuzz_check.h"

#include "measure/byte_source.h"
#include "measure/document_pages.h"

#include <cmath>
#include <cstdint>
#include <span>

// Rules every reader of designers' files keeps for any input: pages only
// when it succeeded, each of a positive, finite size; and the same answer
// however the file's head is cut into chunks.

inline void CheckDocumentPages(const pixtally::DocumentPages &pages)
{
    FUZZ_CHECK((pages.failure == pixtally::DocumentFailure::None) == !pages.pages.empty(),
               "pages exactly when measured");
    for (const pixtally::DocumentPage &page : pages.pages) {
        FUZZ_CHECK(page.widthCm > 0 && std::isfinite(page.widthCm), "page width");
        FUZZ_CHECK(page.heightCm > 0 && std::isfinite(page.heightCm), "page height");
    }
}

inline bool SameDocumentPages(const pixtally::DocumentPages &a, const pixtally::DocumentPages &b)
{
    if (a.failure != b.failure || a.pages.size() != b.pages.size())
        return false;
    for (std::size_t i = 0; i < a.pages.size(); ++i) {
        if (a.pages[i].widthCm != b.pages[i].widthCm || a.pages[i].heightCm != b.pages[i].heightCm)
            return false;
    }
    return true;
}

// Reads `bytes` with `read` from a source with the usual head and from one
// with a head of 13 bytes, checks both answers and returns the first.
template <typename Read>
pixtally::DocumentPages CheckDocumentReader(std::span<const std::uint8_t> bytes, Read read)
{
    const pixtally::ByteSource source(bytes);
    const pixtally::DocumentPages pages = read(source);
    CheckDocumentPages(pages);
    const pixtally::ByteSource chunked(bytes, 13);
    FUZZ_CHECK(SameDocumentPages(pages, read(chunked)), "the same in chunks of 13 bytes");
    return pages;
}
