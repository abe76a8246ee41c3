// Every character the control panel can show, in the order the glyph probe
// draws them: the probe draws this string at the start of every panel row,
// and the panel reader cuts it into one 9-pixel cell per character.
#pragma once

namespace glyph_alphabet {
constexpr char text[] =
    " *-:0123456789ACEFGKLMNUVWY"
    "acefghilmnorstuvwxyz";
// The panel's rows, clip y of the bar window, top first. Written out here
// rather than taken from the program, so that the panel is compared with a
// rendering that does not share its code.
constexpr float row_y[12] = {0.833f,  0.666f,  0.5f,  0.333f,  0.166f,  0.0f,
                             -0.166f, -0.333f, -0.5f, -0.666f, -0.833f, -1.0f};
// Panel font cell width and the probe window, wide enough for the alphabet.
constexpr int cell_width = 9;
constexpr int probe_width = 600;
constexpr int probe_height = 200;
}  // namespace glyph_alphabet
