// Videos of a replay, made without a display: ffprobe reads each format's
// codec, size, frames and length back; a busy scene's videos keep its
// picture, and --crf trades it for size; PNG frames equal the draw window's
// pixels at the same ticks of the same replay under Xvfb; what cannot be
// exported is refused before any work, and an export stopped by a signal
// leaves no file behind.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "quarkwell_fixture.h"
#include "record/scene_log.h"
#include "session_runs.h"
#include "temp_dir.h"
#include "video_psnr.h"
#include "view/time_strip.h"

namespace {
// 240 ticks of 20 ms in an 800 by 800 window, recorded by the program.
const std::string recorded_log = QUARKWELL_SESSION_LOG;
constexpr int recorded_ticks = 240;
// The header of that log: 17 bytes of magic, version and version text,
// then the delay, the width and the height, four bytes each.
constexpr std::size_t header_size = 29;
constexpr std::size_t width_at = 21;

// The standard output of a command run by the shell; every argument is
// quoted.
std::string output_of(const std::vector<std::string>& command) {
  std::string line;
  for (const std::string& arg : command) {
    line += " '";
    for (char c : arg) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  std::string out;
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
  }
  return out;
}

// What ffprobe reads in a video's first stream, every frame decoded.
struct probe {
  std::string codec;
  int width = 0, height = 0;
  long frames = 0;
  double seconds = 0;
};
probe probe_video(const std::string& path) {
  std::istringstream lines(
      output_of({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                 "-show_entries", "stream=codec_name,width,height,nb_read_frames:format=duration",
                 "-of", "default=noprint_wrappers=1", path}));
  probe p;
  for (std::string line; std::getline(lines, line);) {
    const std::string key = line.substr(0, line.find('=')), value = line.substr(key.size() + 1);
    // "N/A" reads as 0.
    if (key == "codec_name") p.codec = value;
    if (key == "width") p.width = std::atoi(value.c_str());
    if (key == "height") p.height = std::atoi(value.c_str());
    if (key == "nb_read_frames") p.frames = std::atol(value.c_str());
    if (key == "duration") p.seconds = std::atof(value.c_str());
  }
  return p;
}

// A PNG file's pixels as the harness captures a window's, through ffmpeg.
xharness::image png_pixels(const std::string& path) {
  const std::string rgb =
      output_of({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  const probe p = probe_video(path);
  xharness::image img{p.width, p.height, {}};
  if (rgb.size() != 3u * p.width * p.height) return {};
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    img.pixels.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i])) << 16 |
                         static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i + 1])) << 8 |
                         static_cast<unsigned char>(rgb[i + 2]));
  return img;
}

// The pixels that differ, leaving out the bottom `rows` rows.
std::size_t different_pixels(const xharness::image& a, const xharness::image& b, int rows = 0) {
  if (a.width != b.width || a.height != b.height) return a.pixels.size() + b.pixels.size();
  std::size_t n = 0;
  const std::size_t compared = a.pixels.size() - static_cast<std::size_t>(rows) * a.width;
  for (std::size_t i = 0; i < compared; ++i) n += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return n;
}

std::set<std::string> files_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(export_video, each_format_holds_a_frame_a_tick_at_the_logs_size_and_pace) {
  temp_dir dir;
  const struct {
    const char* file;
    const char* codec;
  } cases[] = {{"session.mp4", "h264"}, {"session.webm", "vp9"}, {"session.gif", "gif"}};
  for (const auto& c : cases) {
    const std::string video = dir.file(c.file), err = dir.file("export.err");
    const run_result r = run_headless({"--replay", recorded_log, "--export", video}, err);
    ASSERT_EQ(r.status, 0) << c.file << ": " << text_of(err);
    EXPECT_EQ(files_in(dir.file("")), (std::set<std::string>{c.file, "export.err"})) << c.file;
    // Not a terminal: a plain line at every tenth, the last at the end.
    EXPECT_NE(text_of(err).find("quarkwell: 240/240 ticks"), std::string::npos) << text_of(err);
    const probe p = probe_video(video);
    EXPECT_EQ(p.codec, c.codec) << c.file;
    EXPECT_EQ(p.width, 800) << c.file;
    EXPECT_EQ(p.height, 800) << c.file;
    EXPECT_EQ(p.frames, recorded_ticks) << c.file;
    // 240 ticks of 20 ms, within one frame.
    EXPECT_NEAR(p.seconds, 4.8, 0.02) << c.file;
    std::filesystem::remove(video);
  }
}

// A thousand charged discs that all move every frame, the hardest case for
// the codecs: each video's frames against the PNG frames of the same ticks,
// by the bench's measure (the mean over the frames of each frame's PSNR in
// BT.709 4:2:0). At least 33 dB, where the settings before constant
// quality gave 21 to 23 here. A higher --crf gives a smaller file.
TEST(export_video, a_busy_scene_keeps_its_picture_in_each_video_unless_crf_says_otherwise) {
  temp_dir dir;
  constexpr std::size_t ticks = 100;
  const std::string log = dir.file("gas.qwl"), pngs = dir.file("%03d.png");
  temp_dir::write(log, scene_log(scene_kind::gas, 1000, ticks));
  ASSERT_EQ(run_headless({"--replay", log, "--export", pngs}).status, 0);
  for (const char* file : {"gas.mp4", "gas.webm"}) {
    const std::string video = dir.file(file), err = dir.file("export.err");
    const run_result r = run_headless({"--replay", log, "--export", video}, err);
    ASSERT_EQ(r.status, 0) << file << ": " << text_of(err);
    double least = 0, mean = 0;
    long frames = 0;
    ASSERT_TRUE(psnr_of(video, pngs, dir.file("psnr.log"), least, mean, frames)) << file;
    EXPECT_EQ(frames, static_cast<long>(ticks)) << file;
    EXPECT_GE(mean, 33.0) << file << ": least " << least << " dB";

    // Well within either scale, and far enough from the defaults that the
    // file comes out at most three quarters of the size.
    const std::string smaller = dir.file(std::string("crf45-") + file);
    ASSERT_EQ(run_headless({"--replay", log, "--export", smaller, "--crf", "45"}).status, 0)
        << file;
    EXPECT_LT(std::filesystem::file_size(smaller), std::filesystem::file_size(video) * 3 / 4)
        << file;
  }
}

// The window's title at `tick` of the recorded log, paused.
std::string paused_title(int tick) {
  char text[64];
  std::snprintf(text, sizeof text, "Quarkwell: replay 0:%05.2f / 0:04.80, paused", tick * 0.02);
  return text;
}

class exported_frames : public quarkwell_test {
 protected:
  exported_frames() { args_ = {"--replay", recorded_log}; }
  temp_dir dir_;
};

TEST_F(exported_frames, equal_the_draw_window_at_the_same_ticks_of_the_replay) {
  // Paused before the replay plays to its end and the world goes live.
  press(XK_space);
  ASSERT_TRUE(ends_paused());
  const std::string pattern = dir_.file("frame-%03d.png");
  const run_result r = run_headless({"--replay", recorded_log, "--export", pattern});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(files_in(dir_.file("")).size(), static_cast<std::size_t>(recorded_ticks));

  press(XK_Home);
  ASSERT_TRUE(title_becomes(paused_title(0)));
  // The first tick, one in the middle, and the last; the window moves no
  // more while paused, so it must come to show the frame exactly.
  const struct {
    int tick;
    KeySym key;
    int presses;
  } stops[] = {{1, XK_Right, 1}, {120, XK_Right, 119}, {240, XK_End, 1}};
  for (const auto& s : stops) {
    press(s.key, s.presses);
    ASSERT_TRUE(title_becomes(paused_title(s.tick)));
    char name[32];
    std::snprintf(name, sizeof name, "frame-%03d.png", s.tick);
    const xharness::image frame = png_pixels(dir_.file(name));
    ASSERT_EQ(frame.width, 800) << name;
    // The window shows the time strip over its bottom rows while paused;
    // the export leaves it out, and the rest is the same.
    std::size_t differ = 0;
    EXPECT_TRUE(xharness::wait_until(
        [&] { return (differ = different_pixels(scene(), frame, time_strip_pixels)) == 0; },
        patience))
        << name << ": " << differ << " pixels differ from the window at tick " << s.tick;
    EXPECT_GT(different_pixels(scene(), frame), 0u) << "the strip is in the window";
    EXPECT_NE(frame.at(1, frame.height - 2), scene().at(1, frame.height - 2))
        << name << ": the export leaves the strip out";
  }
}

// A copy of the recorded log with `edit` applied to its bytes.
std::string edited_log(const temp_dir& dir, const std::string& name,
                       const std::function<void(std::string&)>& edit) {
  std::string bytes = temp_dir::read(recorded_log);
  edit(bytes);
  const std::string path = dir.file(name);
  temp_dir::write(path, bytes);
  return path;
}

TEST(export_refused, before_any_work_with_one_line_and_no_file_left) {
  temp_dir dir;
  // No tick: the header and a normal end.
  const std::string no_tick = edited_log(dir, "no_tick.qwl", [](std::string& b) {
    b = b.substr(0, header_size) + "e" + std::string(8, '\0');
  });
  const std::string odd = edited_log(dir, "odd.qwl", [](std::string& b) { b[width_at] = 0x1f; });
  const std::string no_log = edited_log(dir, "no_log.qwl", [](std::string& b) { b[1] = 'X'; });
  std::filesystem::create_directory(dir.file("taken.mp4"));
  const std::string err = dir.file("export.err");
  temp_dir::write(err, "");
  const std::set<std::string> before = files_in(dir.file(""));

  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--export", dir.file("s.mp4")}, "'--export' needs '--replay FILE'"},
      {{"--replay", recorded_log, "--export", dir.file("s.avi")},
       "name must end in .mp4, .webm or .gif, or be a pattern of PNG frames"},
      {{"--replay", recorded_log, "--export", dir.file("s.png")}, "cannot export to"},
      {{"--replay", recorded_log, "--export", dir.file("s.mp4"), "--record", dir.file("r.qwl")},
       "'--export' and '--record' cannot be used together"},
      {{"--replay", recorded_log, "--headless", "--export", dir.file("s.gif"), "--at", "3"},
       "'--export' and '--at' cannot be used together"},
      {{"--replay", no_log, "--export", dir.file("s.mp4")}, "no_log.qwl: byte 0: "},
      {{"--replay", no_tick, "--export", dir.file("s.gif")}, "no tick to export"},
      {{"--replay", odd, "--export", dir.file("s.mp4")},
       "H.264 needs an even width and height, and the log's window is 799 by 800"},
      {{"--replay", recorded_log, "--export", dir.file("none/s.webm")}, "cannot write the video"},
      {{"--replay", recorded_log, "--export", dir.file("taken.mp4")}, "cannot write the video"},
      {{"--replay", recorded_log, "--export", dir.file("none/%04d.png")},
       "cannot write the frames"},
      {{"--replay", recorded_log, "--export", dir.file("s.mp4"), "--crf", "52"},
       "'--crf' for .mp4 (H.264) is 0 to 51, not 52; try 'quarkwell --help'"},
      {{"--replay", recorded_log, "--export", dir.file("s.webm"), "--crf", "64"},
       "'--crf' for .webm (VP9) is 0 to 63, not 64"},
      {{"--replay", recorded_log, "--export", dir.file("s.gif"), "--crf", "20"},
       "'--crf' is for .mp4 and .webm, not for .gif"},
      {{"--replay", recorded_log, "--export", dir.file("s.mp4"), "--crf", "-1"},
       "'--crf' needs a whole number 0 or more, such as 23, not '-1'"},
      {{"--replay", recorded_log, "--crf", "20"}, "'--crf' needs '--export FILE'"},
  };
  for (const auto& c : cases) {
    const std::string shown = c.args.back();
    const run_result r = run_headless(c.args, err);
    EXPECT_EQ(r.status, 2) << shown;
    const std::string said = text_of(err);
    EXPECT_EQ(said.find('\n'), said.size() - 1) << shown << ": not one line: " << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << shown << ": " << said;
    EXPECT_EQ(files_in(dir.file("")), before) << shown << ": a file was left";
  }
  // An odd size is no trouble for VP9.
  const run_result webm = run_headless({"--replay", odd, "--export", dir.file("odd.webm")});
  EXPECT_EQ(webm.status, 0);
  EXPECT_EQ(probe_video(dir.file("odd.webm")).width, 799);
}

// A signal in the middle of an export of a long log.
TEST(export_stopped, by_sigint_or_sigterm_leaves_no_file_and_says_so_in_the_status) {
  xharness::x_session x;
  temp_dir dir;
  const std::string long_log = edited_log(dir, "long.qwl", [](std::string& b) {
    b = b.substr(0, header_size) + std::string(100000, 't') + "e" + std::string(8, '\0');
  });
  const struct {
    const char* file;
    const char* written;  // in the folder once the export is under way
    int signal;
    int status;
  } cases[] = {{"s.mp4", "s.mp4.part", SIGINT, 130},
               {"s.gif", "s.gif.part", SIGTERM, 143},
               {"%05d.png", "00003.png", SIGINT, 130}};
  for (const auto& c : cases) {
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    xharness::process p =
        x.launch(QUARKWELL_PATH, {"--replay", long_log, "--export", out + "/" + c.file});
    ASSERT_TRUE(xharness::wait_until([&] { return std::filesystem::exists(out + "/" + c.written); },
                                     patience))
        << c.file;
    ::kill(p.pid(), c.signal);
    EXPECT_EQ(p.wait_exit(seconds(20)), c.status) << c.file;
    EXPECT_TRUE(files_in(out).empty()) << c.file << ": " << *files_in(out).begin();
    std::filesystem::remove_all(out);
  }
}
}  // namespace
