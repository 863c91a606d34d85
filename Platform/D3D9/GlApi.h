#pragma once
// The OpenGL declarations of the device (compatibility profile, GL 3.0 and up).
// Only the Direct3D layer's sources include this.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
