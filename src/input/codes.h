// GLUT's input codes, spelled out so the input logic needs no GLUT header.
// The edge checks at compile time that they agree with GLUT's own.
#pragma once

constexpr int key_left = 100;
constexpr int key_up = 101;
constexpr int key_right = 102;
constexpr int key_down = 103;
constexpr int key_home = 106;
constexpr int key_end = 107;
// freeglut 3 gives Shift, Ctrl and Alt, left and right, as special keys of
// their own before the key they modify.
constexpr int key_first_modifier = 112;  // left Shift
constexpr int key_last_modifier = 117;   // right Alt

constexpr int button_left = 0;
constexpr int button_middle = 1;
constexpr int button_right = 2;

constexpr int state_down = 0;
constexpr int state_up = 1;

// The keys of time, as the edges give them: the control characters of the
// keys with Ctrl held (the edges give Ctrl+Shift+Z as Ctrl+Y), Backspace,
// Escape and Return.
constexpr int key_backspace = 8;
constexpr int key_escape = 27;
constexpr int key_return = '\r';
constexpr int key_ctrl_s = 19;
constexpr int key_ctrl_y = 25;
constexpr int key_ctrl_z = 26;
