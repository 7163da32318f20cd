#pragma once
// The GL test context moved below the renderer and the GUI, to engine/gl/tests; this name stays
// until the toolkit's and the portraits' tests include the new one.
#include "engine/gl/tests/GlTestContext.h"
