#include "export_speed.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "seek.h"

namespace {
constexpr int particles = 1000;
constexpr std::size_t ticks = 3000;  // a minute at 20 ms

struct run {
  bool ok = false;
  double seconds = 0, cpu_seconds = 0, peak_mb = 0;
};

// `program` --replay `log` --export `out`, its output thrown away; the wall
// time, and from wait4 the processor time and the peak resident memory.
run export_once(const char* program, const std::string& log, const std::string& out) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(program, program, "--replay", log.c_str(), "--export", out.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  run r;
  int status = 0;
  struct rusage usage = {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  r.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                  1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  r.peak_mb = usage.ru_maxrss / 1024.0;  // KB on Linux
  return r;
}

double megabytes_in(const std::filesystem::path& dir) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) bytes += entry.file_size();
  return bytes / 1048576.0;
}
}  // namespace

bool export_table(const char* program) {
  const char* base = std::getenv("TMPDIR");
  std::string dir = std::string(base != nullptr ? base : "/tmp") + "/quarkwell-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    std::perror("quarkwell-bench: mkdtemp");
    return false;
  }
  const std::string log = dir + "/gas.qwl";
  std::ofstream(log, std::ios::binary) << gas_session(particles, ticks);
  const double session = ticks * 0.020;

  std::printf("%-6s %9s %6s %9s %9s %6s %8s %8s %8s\n", "export", "particles", "ticks", "session s",
              "export s", "ratio", "cpu s", "peak MB", "file MB");
  bool all = true;
  for (const char* name : {"mp4", "webm", "gif", "png"}) {
    const std::filesystem::path out = dir + "/out";
    std::filesystem::create_directory(out);
    const std::string file = std::string(name) == "png" ? "%05d.png" : std::string("v.") + name;
    const run r = export_once(program, log, (out / file).string());
    all = all && r.ok;
    if (r.ok)
      std::printf("%-6s %9d %6zu %9.1f %9.1f %6.2f %8.1f %8.0f %8.1f\n", name, particles, ticks,
                  session, r.seconds, r.seconds / session, r.cpu_seconds, r.peak_mb,
                  megabytes_in(out));
    else
      std::printf("%-6s %9d %6zu   the export failed\n", name, particles, ticks);
    std::fflush(stdout);
    std::filesystem::remove_all(out);
  }
  std::printf(
      "(export s: wall time of quarkwell --replay --export; ratio: to the session's length;\n"
      " cpu s: its processor time on all threads; peak MB: its largest resident memory)\n");
  std::filesystem::remove_all(dir);
  return all;
}
