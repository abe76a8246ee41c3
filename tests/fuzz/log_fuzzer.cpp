// Feeds any bytes to the session log's reader, as a file given to --replay
// brings them; log_check.h says what must hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "log_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_log(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
