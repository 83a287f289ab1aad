/*
 * Raises the calling thread's own niceness to 5 through its kernel thread id, leaving a niceness
 * already at 5 or above as it is.
 */
#include "common/worker_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace pixtally {

namespace {

constexpr int kWorkerNiceness = 5;

} // namespace

void LowerThisWorkerThread()
{
    const id_t thread = id_t(::gettid());
    if (::getpriority(PRIO_PROCESS, thread) < kWorkerNiceness)
        ::setpriority(PRIO_PROCESS, thread, kWorkerNiceness);
}

} // namespace pixtally
