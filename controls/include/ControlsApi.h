// Import/export switch of the skinned control library and the helpers its classes share.
#pragma once

#ifdef CONTROLS_BUILD
#define CONTROLS_CLASS __declspec(dllexport)
#else
#define CONTROLS_CLASS __declspec(dllimport)
#endif
