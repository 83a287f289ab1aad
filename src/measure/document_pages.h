#pragma once

#include <vector>

namespace pixtally {

// One page of a document: its printed size in centimetres.
struct DocumentPage
{
    double widthCm = 0;
    double heightCm = 0;
};

// Why a document gave no pages.
enum class DocumentFailure {
    None,
    Password,   // opening it needs a password
    Damaged,    // opened, but its structure gives no size
    NoPages,    // a sound document without a single page
    Unreadable, // cannot be opened: missing, not permitted, or no regular file
    TimedOut,   // its reader did not finish within the time a file may take
};

// The pages of a designer's file (PDF, Illustrator, EPS, SVG, CorelDRAW) in
// their order; empty exactly when `failure` is not None.
struct DocumentPages
{
    std::vector<DocumentPage> pages;
    DocumentFailure failure = DocumentFailure::None;
};

// Page sizes are given in points (1/72 inch) or inches.
inline constexpr double kCmPerInch = 2.54;
inline constexpr double kCmPerPoint = kCmPerInch / 72;

// A document that failed, with no pages.
inline DocumentPages FailedDocument(DocumentFailure failure)
{
    DocumentPages result;
    result.failure = failure;
    return result;
}

} // namespace pixtally
