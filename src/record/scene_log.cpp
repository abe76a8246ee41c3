/*
 * Builds a session log in memory, the header first, then the world, then the ticks; make_scene
 * must run before save_world, which reads the world it sets up.
 */
#include "record/scene_log.h"

#include "record/session_log.h"
#include "world/saved_world.h"

std::string scene_log(scene_kind kind, int count, std::size_t ticks) {
  session_log::header h;
  h.program_version = "scene";
  h.delay = 20;
  h.width = 800;
  h.height = 800;
  std::string bytes;
  session_log::encode(h, bytes);
  make_scene(kind, count);
  session_log::encode(save_world(), bytes);
  for (std::size_t t = 0; t < ticks; ++t)
    session_log::encode(session_log::record{session_log::kind::tick, 0, 0, 0, 0, 0}, bytes);
  return bytes;
}
