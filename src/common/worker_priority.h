#pragma once

namespace pixtally {

// Lowers the calling worker thread below the window's thread, so that when
// the processors are short the window still repaints and answers the
// operator at once. On Linux a thread has a niceness of its own; Qt's thread
// priorities do not act under the normal scheduling policy.
void LowerThisWorkerThread();

} // namespace pixtally
