// Renderer globals the input poll reads or sets, defined here only until the
// renderer exists on this branch. Delete this file when it arrives.
#include "Input.h"

float OverscanScaleX = 1.0f, OverscanScaleY = 1.0f;
int Wireframe = 0;
float ViewScale = 0.0f;
