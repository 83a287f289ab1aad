#pragma once

#include <QString>

namespace pixtally::test {

// The photos of a small job, measured from their headers: a.jpg (3000×2000)
// and d.jpg (1181×1181) at 300 pixels per inch, and sub/c.jpg (as a.jpg)
// when `withSubfolder`.
void MakeQuotePhotos(const QString &folder, bool withSubfolder = false);

} // namespace pixtally::test
