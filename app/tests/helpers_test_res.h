/*
 * Numbers two resources as plain macros, with no types or scope.
 */
#pragma once
#define IDR_RGB_PNG 101
#define IDR_RGBA_PNG 102
