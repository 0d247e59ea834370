#include "platform/offscreen.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/error.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <vector>
#endif

namespace vellicor {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer looks for leaks when the process ends, after Mesa has
// unloaded its driver, and cannot name a leak inside code that is gone: keep
// the driver loaded, so that the suppressions (Mesa's, not ours) match it.
void KeepDriverLoaded() {
  std::vector<std::string> drivers;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/")) {
          static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        }
        return 0;
      },
      &drivers);
  for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

[[noreturn]] void Fail(const std::string& step) {
  throw GameError(kPlatformError, "offscreen OpenGL context: " + step + " failed (EGL error 0x" +
                                      [] {
                                        char hex[16];
                                        std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(eglGetError()));
                                        return std::string(hex);
                                      }() +
                                      ")");
}
}  // namespace

OffscreenContext::OffscreenContext() {
  if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
    throw GameError(kPlatformError, "offscreen OpenGL context: EGL has no surfaceless platform");
  }
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) Fail("eglGetPlatformDisplayEXT");
  if (!eglInitialize(display, nullptr, nullptr)) Fail("eglInitialize");
  display_ = display;
  if (!eglBindAPI(EGL_OPENGL_API)) Fail("eglBindAPI");
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs == 0) {
    // Surfaceless contexts need no config at all where the driver allows it.
    config = EGL_NO_CONFIG_KHR;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (context == EGL_NO_CONTEXT) {
    eglTerminate(display);
    Fail("eglCreateContext (OpenGL 3.3 core)");
  }
  context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    eglDestroyContext(display, context);
    eglTerminate(display);
    Fail("eglMakeCurrent");
  }
#if defined(__SANITIZE_ADDRESS__)
  KeepDriverLoaded();
#endif
}

OffscreenContext::~OffscreenContext() {
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display_, context_);
  eglTerminate(display_);
}

std::string OffscreenContext::Renderer() const {
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return text ? text : "";
}

namespace {

// libpng reports through these instead of printing its own line: the cause
// goes into the caller's one-line error.
struct PngFailure {
  std::string message;
  int error = 0;  // errno when libpng gave up, 0 if none
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->message = message ? message : "";
  failure->error = errno;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// A file of our own beside the target, in the target's folder so that the
// final rename stays within one file system.
int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path + ".part" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes the rows into file; false with failure filled in when libpng or the
// file gives up. Kept apart from C++ objects with destructors: libpng leaves
// through longjmp.
bool WriteRows(FILE* file, std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& argb,
               std::vector<png_byte>& row, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    failure.message = "PNG writer cannot start";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t p = argb[static_cast<std::size_t>(y) * width + x];
      row[x * 3 + 0] = static_cast<png_byte>(p >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(const std::string& path, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint32_t>& argb) {
  if (width == 0 || height == 0 || argb.size() != static_cast<std::size_t>(width) * height) {
    throw GameError(kPlatformError, path + ": picture size does not match its pixels");
  }
  // The picture appears under its name only once it is whole: a full disk
  // leaves no truncated file behind.
  std::string temporary;
  const int fd = CreateTemporaryBeside(path, temporary);
  if (fd < 0) throw GameError(kPlatformError, path + ": cannot be created (" + std::strerror(errno) + ")");
  FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    throw GameError(kPlatformError, path + ": cannot be created (" + std::strerror(error) + ")");
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  PngFailure failure;
  bool written = WriteRows(file, width, height, argb, row, failure);
  if (written && std::fflush(file) != 0) {
    written = false;
    failure.error = errno;
  }
  if (std::fclose(file) != 0 && written) {
    written = false;
    failure.error = errno;
  }
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw GameError(kPlatformError, path + ": cannot be replaced (" + std::strerror(error) + ")");
  }
  if (!written) {
    ::unlink(temporary.c_str());
    std::string cause = failure.error != 0 ? std::strerror(failure.error) : failure.message;
    throw GameError(kPlatformError, path + ": PNG cannot be written" + (cause.empty() ? "" : " (" + cause + ")"));
  }
}

}  // namespace vellicor
