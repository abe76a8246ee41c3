#include "input/mouse.h"

#include "common/geometry.h"
#include "input/codes.h"
#include "world/frame_due.h"
#include "world/host.h"
#include "world/spawn.h"
#include "world/state.h"

void click(int button, int state, int x, int y) {
  // Releases and the other buttons do nothing.
  if (state == state_up || (button != button_left && button != button_right)) return;
  const int w = host.draw_width();
  const int h = host.draw_height();
  // A window of no area has no pixel to press on.
  if (w <= 0 || h <= 0) return;
  const world_point at = pixel_to_world(x, y, w, h);

  if (button == button_left) {
    // Nearest centre wins; on a tie the present selection stays, otherwise
    // the oldest of the nearest. The selection is read afresh for each
    // particle, so a change made earlier in the walk counts.
    for (particle& p : particles) {
      const double dp = distance(at.x, at.y, p.x, p.y);
      const double ds = distance(at.x, at.y, cur_particle->x, cur_particle->y);
      if (ds > dp) cur_particle = &p;
    }
  } else {
    spawn_particle(at.x, at.y);
  }
  want_frame();
}

void glide(int x, int y) {
  cur_cursor_x = x;
  cur_cursor_y = y;
}
