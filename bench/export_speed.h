// The program's --export of a minute of 1000 charged particles (the gas
// scene, 3000 ticks of 20 ms) to each format, each run timed and its peak
// memory taken from the system; the videos' PSNR against the PNG frames;
// and where a frame's time goes, each stage timed in this process. Prints
// its own tables.
#pragma once

// Runs `program` (the quarkwell program); false if a run failed.
bool export_table(const char* program);
