#pragma once

#include "results/job_state.h"

#include <QString>

namespace pixtally::test {

// A job of `rows` scanned rows (numbered, each file name its own) for the
// customer, with the note.
JobState SampleJob(const QString &customer, const QString &note = QString(), int rows = 2);

} // namespace pixtally::test
