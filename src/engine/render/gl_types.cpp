/*
 * Points one float attribute at the bound array buffer, so bind VAO and buffer first.
 */
#include "engine/render/gl_types.h"

namespace engine {

void FloatAttribute(GLuint index, GLint count, GLsizei stride, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

}  // namespace engine
