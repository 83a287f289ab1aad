#pragma once

#include "measure/byte_source.h"
#include "measure/image_properties.h"

#include <QString>

namespace pixtally {

// How a file is measured, decided by its name alone.
enum class MeasureRoute {
    NotAnImage, // the extension contains ".DB": never opened
    Jpeg,       // the extension contains ".JPG", ".JPEG", ".JPE" or ".JFIF"
    Decoder,    // anything else: the format is told from the content
};

// The extension is the last '.' of the file name and what follows it; the
// tests are case-insensitive substring tests, so ".jpgx" is a JPEG name too.
MeasureRoute RouteForFileName(const QString &path);

// Measures the bytes along `route`: the JPEG route reads the JFIF density
// with libjpeg and hands anything it cannot use to the decoder route.
bool MeasureImageBytes(const ByteSource &source, MeasureRoute route, ImageProperties &properties);

} // namespace pixtally
