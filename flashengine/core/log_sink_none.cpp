#include "log_sink.h"

namespace orvik::flash {

// Builds without the Windows log file keep no log unless a sink is installed.
LogSink* DefaultLogSink() {
  return nullptr;
}

}  // namespace orvik::flash
