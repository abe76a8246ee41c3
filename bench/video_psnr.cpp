/*
 * Has ffmpeg compare the video with the PNG frames and write a line per frame to the stats file,
 * then reads that file back for the least and the mean.
 */
#include "video_psnr.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

bool psnr_of(const std::string& video, const std::string& pngs, const std::string& stats,
             double& least, double& mean, long& frames) {
  const std::string command =
      "ffmpeg -nostdin -v error -i '" + video + "' -framerate 50 -i '" + pngs +
      "' -lavfi '[0:v]format=yuv420p[a];"
      "[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[b];[a][b]psnr=stats_file=" +
      stats + "' -f null - 2>/dev/null";
  if (std::system(command.c_str()) != 0) return false;
  std::ifstream lines(stats);
  // If all frames are without error this stays 1e9, as inf is not less, while the mean becomes
  // inf.
  least = 1e9;
  double sum = 0;
  frames = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("psnr_avg:");
    if (at == std::string::npos) continue;
    const double db = std::atof(line.c_str() + at + 9);  // "inf" for a frame without error
    least = std::min(least, db);
    sum += db;
    ++frames;
  }
  mean = frames > 0 ? sum / frames : 0;
  return frames > 0;
}
