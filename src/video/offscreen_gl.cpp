/*
 * Sets up EGL without a window system and gives the drawing a pbuffer that read_pixels() copies
 * out. open() goes from display to config, surface and context, each step needing the ones before.
 * Handles are stored in the members as soon as they exist, so after a failure at a later step the
 * destructor releases just what was made. read_pixels() needs the context still current on the
 * calling thread.
 */
#include "video/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdio>

// eglGetError() also resets the error, so it is read once, before any other EGL call. Where an
// extension or a config is merely absent, no EGL call need have failed, and the code can be
// 0x3000, which is EGL_SUCCESS.
bool offscreen_gl::fail(const std::string& what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
  error_ = "cannot draw without a display: " + what + " failed (EGL error " + code + ")";
  return false;
}

bool offscreen_gl::open(int width, int height) {
  width_ = width;
  height_ = height;
  // Mesa's platform that needs no window system at all, not even a GPU.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // A null answer becomes an empty list, so the search below fails as for a missing name.
  const std::string extensions = client != nullptr ? client : "";
  if (extensions.find("EGL_MESA_platform_surfaceless") == std::string::npos)
    return fail("EGL_MESA_platform_surfaceless");
  const auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (get_display == nullptr) return fail("eglGetPlatformDisplayEXT");
  EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return fail("eglGetPlatformDisplayEXT");
  display_ = display;
  if (!eglInitialize(display, nullptr, nullptr)) {
    // The destructor returns early on a null display, so it makes no calls on one that was never
    // initialised.
    display_ = nullptr;
    return fail("eglInitialize");
  }
  // The bound API decides what eglCreateContext() makes, and EGL's default is OpenGL ES, which
  // lacks the desktop fixed functions.
  if (!eglBindAPI(EGL_OPENGL_API)) return fail("eglBindAPI(EGL_OPENGL_API)");
  // Eight bits a channel, as the draw window's 24-bit visual has.
  const EGLint config_attributes[] = {EGL_SURFACE_TYPE,
                                      EGL_PBUFFER_BIT,
                                      EGL_RENDERABLE_TYPE,
                                      EGL_OPENGL_BIT,
                                      EGL_RED_SIZE,
                                      8,
                                      EGL_GREEN_SIZE,
                                      8,
                                      EGL_BLUE_SIZE,
                                      8,
                                      EGL_NONE};
  // EGL puts the deepest first (10 bits a channel, where a colour rounds
  // otherwise than in the window): take one of exactly 8.
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display, config_attributes, configs, 64, &count))
    return fail("eglChooseConfig");
  EGLConfig config = nullptr;
  // The sizes asked for are minimums, so configs of 10 bits match too. The loop stops at the first
  // with exactly 8 in red, green and blue.
  for (EGLint i = 0; i < count && config == nullptr; ++i) {
    EGLint red = 0, green = 0, blue = 0;
    eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &red);
    eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &green);
    eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &blue);
    if (red == 8 && green == 8 && blue == 8) config = configs[i];
  }
  if (config == nullptr) return fail("eglChooseConfig (8 bits a channel)");
  const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  surface_ = eglCreatePbufferSurface(display, config, size);
  if (surface_ == EGL_NO_SURFACE) return fail("eglCreatePbufferSurface");
  // No version asked: the compatibility profile, with the fixed functions.
  context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  if (context_ == EGL_NO_CONTEXT) return fail("eglCreateContext");
  if (!eglMakeCurrent(display, surface_, surface_, context_)) return fail("eglMakeCurrent");
  glViewport(0, 0, width, height);
  return true;
}

void offscreen_gl::read_pixels(std::uint8_t* rgba) {
  // Alignment 1 rules out padding between rows: a frame of 800 by 800 fills exactly 2,560,000
  // bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

offscreen_gl::~offscreen_gl() {
  if (display_ == nullptr) return;
  // Destroying a current context only marks it for deletion, so it is released first. The display
  // goes last because the calls before it need it.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_ != nullptr) eglDestroyContext(display_, context_);
  if (surface_ != nullptr) eglDestroySurface(display_, surface_);
  eglTerminate(display_);
}
