#include "commands/link_command.h"

// The log's bytes go in as they are: zlib's input pointer is const.
#define ZLIB_CONST
#include <zlib.h>

#include "cli/options.h"
#include "record/link.h"
#include "record/log_reader.h"
#include "record/messages.h"

namespace {
// Raw deflate: no zlib header or checksum (window bits -15), at the best
// compression, since a shorter link survives more chat programs.
bool raw_deflate(const std::string& in, std::string& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  out.resize(deflateBound(&z, in.size()));
  z.next_in = reinterpret_cast<const Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  // With deflateBound's room the whole stream comes out of one call.
  const bool whole = deflate(&z, Z_FINISH) == Z_STREAM_END;
  out.resize(z.total_out);
  deflateEnd(&z);
  return whole;
}

}  // namespace

int print_link(const std::string& log_name, const std::string& base, std::FILE* out,
               std::FILE* err) {
  log_reader log;
  if (!log.read_file(log_name)) return refuse(log_problem_line(log_name, log.error()), err);
  // The page would refuse it after inflating it all.
  if (log.bytes().size() > link_log_limit)
    return refuse(
        log_problem_line(log_name, std::to_string(log.bytes().size()) + " bytes, more than the " +
                                       std::to_string(link_log_limit) + " a page holds"),
        err);
  std::string deflated, link, problem;
  if (!raw_deflate(log.bytes(), deflated)) {
    std::fprintf(err, "quarkwell: zlib cannot deflate the log\n");
    return 1;
  }
  if (!make_link(base, deflated, link, problem))
    return refuse(log_problem_line(log_name, problem + "; share the file instead"), err);
  if (!log.warning().empty())
    std::fprintf(err, "%s\n", log_warning_line(log_name, log.warning()).c_str());
  std::fprintf(out, "%s\n", link.c_str());
  if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
  std::fprintf(err, "quarkwell: cannot write to standard output\n");
  return 1;
}
