#include <ostrel/Scene.h>

#include "NoiseScene.h"

// Null when the allocation fails; nothing is thrown across the boundary.
extern "C" ostrel::Scene* GetClass() { return new ostrel::NoiseScene(); }
