// The page's program: the world as the desktop program starts it and the
// session (record/session.h) with the page as its edge (web/page_edge.h).
// The page's scripts call it through web/exports.cpp alone.
#include "web/page_edge.h"

int main() {
  start_page();
  return 0;
}
