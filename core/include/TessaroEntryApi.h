// Import/export switch of TessaroEntry.dll. The library's own sources define
// TESSAROENTRY_BUILDING; code that links the library's static copy (its own tests and
// benchmark) gets TESSAROENTRY_STATIC from the build.
#pragma once

#if defined(TESSAROENTRY_BUILDING)
#define TESSAROENTRY_API __declspec(dllexport)
#elif defined(TESSAROENTRY_STATIC)
#define TESSAROENTRY_API
#else
#define TESSAROENTRY_API __declspec(dllimport)
#endif
