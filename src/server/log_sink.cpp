// Stream log sink: one line at a time, flushed, so a reader of the console sees it at once.
#include "server/log_sink.h"

namespace server {

void StreamLogSink::append(const std::string& line) {
  std::lock_guard lock(mutex_);
  out_ << line << '\n';
  out_.flush();
}

}  // namespace server
