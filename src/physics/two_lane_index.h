// The index ints of a unit of two lanes that holds them apart from its
// vectors (SSE2's and WebAssembly's): taken and compressed lane by lane by
// the bits of a mask, so that an inactive lane's memory is never read. In
// an anonymous namespace, as the lane types are, so that each unit's file
// has its own copy.
#pragma once

namespace {
struct two_lane_index {
  int lane[2];

  static two_lane_index load(const int* p) { return {{p[0], p[1]}}; }
  // Lane i only where bit i of `set` is on; -1 elsewhere.
  static two_lane_index load(const int* p, unsigned set) {
    return {{set & 1 ? p[0] : -1, set & 2 ? p[1] : -1}};
  }
  // The ints of the lanes of `set`, in lane order, to out; their count.
  // Writes both ints whatever the set.
  int compress(int* out, unsigned set) const {
    int count = 0;
    out[count] = lane[0];
    count += set & 1;
    out[count] = lane[1];
    count += set >> 1 & 1;
    return count;
  }
};
}  // namespace
