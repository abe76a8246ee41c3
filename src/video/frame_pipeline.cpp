/*
 * Runs an output on a worker thread fed by a queue of jobs, with one mutex and one condition
 * variable for both sides. A buffer's index moves from free_ to filling_, then into a job, and
 * back to free_ once the output has taken the frame. Pass ends travel through the same queue, so
 * they run after the frames sent before them. The caller must follow each free_buffer() with one
 * send(), since filling_ remembers a single buffer.
 */
#include "video/frame_pipeline.h"

frame_pipeline::frame_pipeline(frame_output& out, std::size_t frame_bytes, std::size_t buffers)
    : out_(out), buffers_(buffers, std::vector<std::uint8_t>(frame_bytes)) {
  for (std::size_t i = buffers; i-- > 0;) free_.push_back(i);
  // Started only once the free list is filled, as the thread shares it from then on.
  thread_ = std::thread(&frame_pipeline::encode_all, this);
}

frame_pipeline::~frame_pipeline() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::uint8_t* frame_pipeline::free_buffer() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return failed_ || !free_.empty(); });
  if (failed_) return nullptr;
  filling_ = free_.back();
  free_.pop_back();
  return buffers_[filling_].data();
}

void frame_pipeline::send(bool to_pass) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({to_pass ? job_kind::pass_frame : job_kind::frame, filling_});
  }
  changed_.notify_all();
}

bool frame_pipeline::end_pass(bool to_pass) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Read under the lock, before the thread can take this job: with 1 pass ended already, the wait
  // below is for 2.
  const std::size_t ended = ended_ + 1;
  jobs_.push_back({to_pass ? job_kind::pass_end : job_kind::last_end, 0});
  changed_.notify_all();
  changed_.wait(lock, [&] { return failed_ || ended_ == ended; });
  return !failed_;
}

bool frame_pipeline::encode(const job& j) {
  switch (j.kind) {
    case job_kind::frame: return out_.add(buffers_[j.buffer].data());
    case job_kind::pass_frame: return out_.add_to_pass(buffers_[j.buffer].data());
    case job_kind::pass_end: return out_.pass_done();
    case job_kind::last_end: return out_.finish();
  }
  return false;
}

void frame_pipeline::encode_all() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    // After a failure nothing more is asked of the output.
    if (stop_ || failed_) return;
    const job j = jobs_.front();
    jobs_.pop_front();
    // Encoding runs unlocked, so the drawing can fill and send other buffers meanwhile. This job's
    // buffer is in neither list until it is done.
    lock.unlock();
    const bool done = encode(j);
    lock.lock();
    if (!done) failed_ = true;
    if (j.kind == job_kind::frame || j.kind == job_kind::pass_frame) free_.push_back(j.buffer);
    if (j.kind == job_kind::pass_end || j.kind == job_kind::last_end) ++ended_;
    changed_.notify_all();
  }
}
