// The checks every session log the fuzz targets reach goes through, read
// from a file or inflated from a link.
#pragma once

#include <string>

// Reads `bytes` as the program reads a log, and aborts, saying why, unless
// the reader refuses it at a byte inside it, or accepts it and then it
// encodes back to the bytes it read and replays twice to the same world.
void check_log(const std::string& bytes);
