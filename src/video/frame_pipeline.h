// An export's frames handed from the drawing to a thread of their own that
// converts and encodes them, so that the next frame is drawn while the last
// one encodes. A few buffers go round: the drawing fills a free one and
// sends it, the thread hands it to the output and frees it. The drawing
// waits while every buffer is queued, the thread while none is; the
// frames reach the output in the order sent, so its bytes are those one
// thread would give.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "video/frame_output.h"

class frame_pipeline {
 public:
  // Frames of `frame_bytes` to `out`, which the thread alone uses until
  // this ends; `buffers` frames at most drawn ahead of the encoding.
  frame_pipeline(frame_output& out, std::size_t frame_bytes, std::size_t buffers);
  // Stops the thread at once, dropping what it has not taken yet.
  ~frame_pipeline();
  frame_pipeline(const frame_pipeline&) = delete;
  frame_pipeline& operator=(const frame_pipeline&) = delete;

  // A buffer for the next frame, waiting for one; null once the output has
  // failed.
  std::uint8_t* free_buffer();
  // Sends the buffer free_buffer() gave last: to add(), or with `to_pass`
  // to add_to_pass().
  void send(bool to_pass);
  // Waits for every frame sent, then ends the pass: with `to_pass`
  // pass_done(), otherwise finish(). False if the output failed, now or
  // before.
  bool end_pass(bool to_pass);

 private:
  enum class job_kind { frame, pass_frame, pass_end, last_end };
  struct job {
    job_kind kind;
    std::size_t buffer;
  };
  void encode_all();
  bool encode(const job& j);

  frame_output& out_;
  std::vector<std::vector<std::uint8_t>> buffers_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::size_t> free_;  // buffers the drawing may fill
  std::deque<job> jobs_;           // sent, not yet taken by the thread
  std::size_t filling_ = 0;        // the buffer free_buffer() gave
  std::size_t ended_ = 0;          // passes ended by the thread
  bool failed_ = false, stop_ = false;
  std::thread thread_;
};
