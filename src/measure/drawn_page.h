#pragma once

#include "measure/document_pages.h"

#include <QImage>

namespace pixtally {

// One page of a designer's file drawn for the screen: the page fitted into
// the box it was asked for, on white, or why it could not be drawn (`image`
// is null exactly when `failure` is not None).
struct DrawnPage
{
    QImage image;
    DocumentFailure failure = DocumentFailure::None;
};

} // namespace pixtally
