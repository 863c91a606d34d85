#pragma once
// The reference the Direct3D layer's frames are measured against: the same frame
// drawn with plain OpenGL on a context of its own, into an 800x600 framebuffer
// with a depth buffer, copied to the window and swapped, as the layer presents.

#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Platform/Window/SdlWindow.h"
#include "bench/Platform/D3D9/BenchDevice.h"

class GlReference {
public:
    GlReference(const char* name, int width, int height) : m_width(width), m_height(height)
    {
        m_window = CreateBenchWindow(name, width, height);
        m_sdl = m_window ? GetSdlWindow(m_window) : nullptr;
        if (!m_sdl)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_context = SDL_GL_CreateContext(m_sdl);
        if (!m_context)
            return;
        MakeCurrent();
        SDL_GL_SetSwapInterval(0);
        m_color = ColorTexture(width, height);
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        m_ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~GlReference()
    {
        if (m_context) {
            MakeCurrent();
            glDeleteProgram(m_program);
            glDeleteFramebuffers(1, &m_framebuffer);
            glDeleteRenderbuffers(1, &m_depth);
            glDeleteTextures(1, &m_color);
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window)
            DestroyWindow(m_window);
    }
    GlReference(const GlReference&) = delete;
    GlReference& operator=(const GlReference&) = delete;

    bool Ready() const { return m_ready; }
    void MakeCurrent() { SDL_GL_MakeCurrent(m_sdl, m_context); }
    GLuint ColorTexture() const { return m_color; }

    // Draws go to the framebuffer from here on.
    void BeginFrame()
    {
        MakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glViewport(0, 0, m_width, m_height);
    }

    // The same, the framebuffer cleared to black and its depth to the far plane.
    void BeginClearedFrame()
    {
        BeginFrame();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The copy to the window, the swap and a one-pixel read that waits for the frame.
    unsigned EndFrame()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m_width, m_height, 0, m_height, m_width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(m_sdl);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        unsigned pixel = 0;
        glReadPixels(0, 0, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
        return pixel;
    }

    // A linked program of the two shaders, its attributes at locations 0, 1 and on in the order given;
    // the caller owns it.
    static GLuint Program(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes = {})
    {
        const GLuint program = glCreateProgram();
        for (const auto& [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            GLint ok = GL_FALSE;
            glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
            if (!ok) {
                char log[1024] = {};
                glGetShaderInfoLog(shader, sizeof log, nullptr, log);
                std::fprintf(stderr, "reference shader: %s\n", log);
            }
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        GLuint location = 0;
        for (const char* attribute : attributes)
            glBindAttribLocation(program, location++, attribute);
        glLinkProgram(program);
        return program;
    }

    // The reference's own program, in use; it goes with the context.
    GLuint MakeProgram(const char* vertex, const char* fragment, std::initializer_list<const char*> attributes)
    {
        glDeleteProgram(m_program);
        m_program = Program(vertex, fragment, attributes);
        glUseProgram(m_program);
        return m_program;
    }

    // Vertex attribute `index` on, read from the bound array buffer at `offset` in each vertex.
    static void Attribute(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, size_t offset)
    {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, normalized, stride, reinterpret_cast<void*>(offset));
    }

    // An X8R8G8B8 texture, as the game's back buffer, of undefined texels.
    static GLuint ColorTexture(int width, int height)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        return name;
    }

    // A texture of random-looking texels from a seed.
    static GLuint Texture(int size, unsigned seed)
    {
        std::vector<unsigned> texels(static_cast<size_t>(size) * size);
        for (unsigned& texel : texels) {
            seed = seed * 1103515245u + 12345u;
            texel = seed;
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return name;
    }

private:
    const int m_width;
    const int m_height;
    HWND m_window = nullptr;
    SDL_Window* m_sdl = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_color = 0;
    GLuint m_depth = 0;
    GLuint m_framebuffer = 0;
    GLuint m_program = 0;
    bool m_ready = false;
};
