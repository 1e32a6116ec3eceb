// The GL ES 3.0 API as the render layer sees it. Only files of platform/render include it.
#pragma once

#include <GLES3/gl3.h>
