// How faithful an exported video is: each of its frames against the PNG
// frame of the same tick, as the bench's tables and the export's tests
// measure it, by the ffmpeg command.
#pragma once

#include <string>

// The PSNR of each frame of `video` against its PNG frame in `pngs` (a
// pattern of frames at 50 a second), by ffmpeg's psnr filter over the 4:2:0
// YUV the encoder is given: the PNG converted as the export converts it
// (BT.709, limited range), each frame's mean of the three planes weighted
// by their sizes, with its lines written to `stats`. In RGB the 4:2:0
// colour alone keeps 1000 coloured discs on white below 40 dB. The least
// and the mean over the frames, and how many were compared; false if
// ffmpeg could not.
bool psnr_of(const std::string& video, const std::string& pngs, const std::string& stats,
             double& least, double& mean, long& frames);
