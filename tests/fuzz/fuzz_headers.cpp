// libFuzzer target: arbitrary bytes through every header reader of the
// measuring engine and through its routes, from memory and from a file, and
// through the Exif directory walk. Built only by scripts/fuzz, never by the
// normal build.

#include "fuzz_input_file.h"
#include "fuzz_quiet.h"

#include "measure/bmp_probe.h"
#include "measure/byte_source.h"
#include "measure/exif_reader.h"
#include "measure/format_sniffer.h"
#include "measure/gif_probe.h"
#include "measure/heif_probe.h"
#include "measure/image_properties.h"
#include "measure/jpeg_probe.h"
#include "measure/measure_route.h"
#include "measure/png_probe.h"
#include "measure/psd_probe.h"
#include "measure/qt_probe.h"
#include "measure/tiff_probe.h"
#include "measure/webp_probe.h"

#include "support/heif_reference.h"
#include "support/image_fixtures.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace pixtally;

namespace {

const FuzzInputFile *g_input = nullptr;
QString g_otherName;

// The chunked JPEG reader must give what libjpeg gives with the whole
// buffer in memory, however the bytes are chunked.
void CheckJpegAgainstWholeBuffer(std::span<const uint8_t> bytes)
{
    const QByteArray copy =
        QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    const std::optional<test::JpegWholeFileHeader> whole = test::ReadJpegWholeFile(copy);
    for (std::size_t chunk : {std::size_t(1), std::size_t(13), ByteSource::kDefaultChunkSize}) {
        const ByteSource source(bytes, chunk);
        const std::optional<JpegHeader> header = ReadJpegHeader(source);
        const bool same =
            bool(header) == bool(whole) &&
            (!header ||
             (header->width == whole->width && header->height == whole->height &&
              header->components == whole->components && header->densityUnit == whole->densityUnit &&
              header->xDensity == whole->xDensity && header->yDensity == whole->yDensity));
        if (!same) {
            std::fprintf(stderr, "chunked JPEG header (chunk %zu) differs from the whole-buffer read\n",
                         chunk);
            std::abort();
        }
    }
}

// The HEIF header reader must give libheif's answer for any bytes, however
// they are chunked.
void CheckHeifAgainstLibheif(std::span<const uint8_t> bytes)
{
    const ByteSource whole(bytes);
    const std::optional<ProbedImage> theirs = test::ProbeHeifWithLibheif(whole);
    for (std::size_t chunk : {std::size_t(1), std::size_t(13), ByteSource::kDefaultChunkSize}) {
        const ByteSource source(bytes, chunk);
        const std::optional<ProbedImage> ours = ProbeHeif(source);
        const bool same =
            bool(ours) == bool(theirs) &&
            (!ours ||
             (ours->pixelWidth == theirs->pixelWidth && ours->pixelHeight == theirs->pixelHeight &&
              ours->xPixelsPerInch == theirs->xPixelsPerInch &&
              ours->yPixelsPerInch == theirs->yPixelsPerInch && ours->colorDepth == theirs->colorDepth));
        if (!same) {
            std::fprintf(stderr, "HEIF header (chunk %zu) differs from libheif: %s, libheif %s\n", chunk,
                         ours ? "measured" : "rejected", theirs ? "measured" : "rejected");
            if (ours && theirs)
                std::fprintf(stderr, "  %gx%g %g/%g depth %g, libheif %gx%g %g/%g depth %g\n",
                             ours->pixelWidth, ours->pixelHeight, ours->xPixelsPerInch, ours->yPixelsPerInch,
                             ours->colorDepth, theirs->pixelWidth, theirs->pixelHeight,
                             theirs->xPixelsPerInch, theirs->yPixelsPerInch, theirs->colorDepth);
            std::abort();
        }
    }
}

bool SameMeasure(const ImageProperties &a, const ImageProperties &b)
{
    const double left[] = {a.widthCm,    a.heightCm,   a.areaM2,    a.pixelHeight,
                           a.pixelWidth, a.resolution, a.colorDepth};
    const double right[] = {b.widthCm,    b.heightCm,   b.areaM2,    b.pixelHeight,
                            b.pixelWidth, b.resolution, b.colorDepth};
    return std::memcmp(left, right, sizeof left) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // As in pixtally-cli: Qt's image plugins under a plain core application.
    new QCoreApplication(*argc, *argv);
    DropQtMessages();
    g_input = new FuzzInputFile(QStringLiteral("input.jpg"));
    g_otherName = g_input->linkAs(QStringLiteral("input.dat"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);

    CheckJpegAgainstWholeBuffer(bytes);
    CheckHeifAgainstLibheif(bytes);
    const ByteSource source(bytes);
    (void)SniffImageFormat(source.head());
    if (const auto header = ReadJpegHeader(source))
        (void)ProbeJpeg(*header);
    (void)ExifReader(bytes).thumbnail();
    (void)ExifReader(ExifTiffData(bytes)).orientation();
    (void)ProbePng(source);
    (void)ProbeTiff(source);
    (void)ProbeBmp(source);
    (void)ProbeGif(source);
    (void)ProbeWebp(source);
    (void)ProbePsd(source);
    (void)ProbeHeif(source);

    ImageProperties properties;
    for (MeasureRoute route : {MeasureRoute::Jpeg, MeasureRoute::Decoder}) {
        const bool measured = MeasureImageBytes(source, route, properties);
        // However a file is chunked, it measures the same. (Qt's plugins
        // read the whole device either way.)
        if (SniffImageFormat(bytes) != ImageFormat::Other) {
            const ByteSource chunked(bytes, 13);
            ImageProperties again;
            if (MeasureImageBytes(chunked, route, again) != measured ||
                (measured && !SameMeasure(properties, again))) {
                std::fprintf(stderr, "measuring in chunks of 13 bytes differs\n");
                std::abort();
            }
        }
    }

    // The same bytes from a file, under a JPEG name and another name.
    g_input->write(data, size);
    (void)ReadImageProperties(g_input->path(), properties);
    (void)ReadImageProperties(g_otherName, properties);
    return 0;
}
