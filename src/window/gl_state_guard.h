// The window draws into the same OpenGL context as the device: its drawing and
// texture uploads save and restore the GL state the device relies on.
#pragma once

// libepoxy first: it must come before any SDL or ImGui GL header.
#include <epoxy/gl.h>

#include <array>

#include "window/power_picture.h"

namespace vellicor {

// Keeps the GL state the device relies on: the window's drawing and texture
// uploads put back what they touch.
class GlStateGuard {
 public:
  GlStateGuard() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo_);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment_);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength_);
    glGetIntegerv(GL_VIEWPORT, viewport_.data());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour_.data());
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask_.data());
    scissor_ = glIsEnabled(GL_SCISSOR_TEST);
  }
  ~GlStateGuard() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo_));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glActiveTexture(static_cast<GLenum>(activeTexture_));
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment_);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength_);
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
    glColorMask(colourMask_[0], colourMask_[1], colourMask_[2], colourMask_[3]);
    if (scissor_) glEnable(GL_SCISSOR_TEST); else glDisable(GL_SCISSOR_TEST);
  }
  GlStateGuard(const GlStateGuard&) = delete;
  GlStateGuard& operator=(const GlStateGuard&) = delete;

 private:
  GLint drawFbo_ = 0, readFbo_ = 0, activeTexture_ = GL_TEXTURE0, texture_ = 0;
  GLint unpackAlignment_ = 4, unpackRowLength_ = 0;
  std::array<GLint, 4> viewport_{};
  std::array<GLfloat, 4> clearColour_{};
  std::array<GLboolean, 4> colourMask_{};
  GLboolean scissor_ = GL_FALSE;
};

// Uploads a picture into texture (created when 0); caller holds a guard.
void UploadPicture(GLuint& texture, const Picture& picture);

}  // namespace vellicor
