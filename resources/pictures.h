// The program's pictures (the :/pictures resource) live in a static library, which registers
// nothing by itself: the program asks for them once at start-up.
#pragma once

void loadPictureResources();
