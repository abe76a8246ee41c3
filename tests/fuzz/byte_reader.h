// The fuzzer's bytes read in order; past their end, zeros, so a record cut
// short still reads whole.
#pragma once

#include <cstddef>
#include <cstdint>

class byte_reader {
 public:
  byte_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return size_ == 0; }
  std::uint8_t byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  // `n` bytes, big-endian.
  std::uint32_t bytes(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | byte();
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};
