// The floor every SDL2 + OpenGL program on this machine stands on: a window with a GL 3.3 core
// context (ES 3.0 where there is none) that clears and presents each frame, nothing more. The
// game's start-up and memory are measured above this program, in the same run.
// --size WxH (default 540x960); --frames N to stop after N frames (default: until closed);
// --draw also draws one shaded, depth-tested triangle a frame: the floor of any program that
// draws with a shader (on a software rasteriser that is where the shader compiler wakes up).
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

GLuint Stage(GLenum kind, const std::string& source) {
  const GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "bare_gl: shader: %s\n", log);
  }
  return ok ? shader : 0;
}

// A triangle whose corners come from gl_VertexID, lit by one light: no buffers to upload.
GLuint TriangleProgram(bool es) {
  const std::string version = es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
  const GLuint vs = Stage(GL_VERTEX_SHADER, version + R"(
out vec3 normal;
void main() {
  vec2 corner = vec2(float(gl_VertexID == 1) - 0.5, float(gl_VertexID == 2) - 0.3);
  normal = normalize(vec3(corner, 1.0));
  gl_Position = vec4(corner * 1.2, 0.0, 1.0);
})");
  const GLuint fs = Stage(GL_FRAGMENT_SHADER, version + R"(
in vec3 normal;
out vec4 color;
void main() {
  float light = max(dot(normalize(normal), normalize(vec3(0.3, 0.5, 0.8))), 0.0);
  color = vec4(vec3(0.95, 0.7, 0.2) * (0.35 + 0.65 * light), 1.0);
})");
  if (!vs || !fs) return 0;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) std::fprintf(stderr, "bare_gl: the triangle's program did not link\n");
  return ok ? program : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 540, height = 960, frames = -1;
  bool draw = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--draw") {
      draw = true;
    } else if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      ++i;
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: bare_gl [--size WxH] [--frames N] [--draw]\n");
      return 1;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_gl: %s\n", SDL_GetError());
    return 2;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare GL", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                        SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    context = window ? SDL_GL_CreateContext(window) : nullptr;
  }
  if (!context) {
    std::fprintf(stderr, "bare_gl: %s\n", SDL_GetError());
    return 2;
  }
  SDL_GL_SetSwapInterval(0);
  const bool es = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).rfind("OpenGL ES", 0) == 0;
  GLuint program = 0, vao = 0;
  if (draw) {
    program = TriangleProgram(es);
    if (!program) return 2;
    glGenVertexArrays(1, &vao);
    glEnable(GL_DEPTH_TEST);
  }
  bool running = true;
  for (int n = 0; running && (frames < 0 || n < frames); ++n) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
    }
    glClearColor(0.33f, 0.58f, 0.90f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (draw) {
      glUseProgram(program);
      glBindVertexArray(vao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    SDL_GL_SwapWindow(window);
    if (frames < 0) SDL_Delay(16);  // an idle window: about 60 presents a second
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
