// What the platform libraries show to their users. Both are built with
// hidden visibility; a public header opens its declarations with
// KESTRANE_PLATFORM_API_BEGIN and closes them with KESTRANE_PLATFORM_API_END,
// so everything a header declares is the interface and everything a .cpp
// file keeps to itself stays inside the library.
#pragma once

#define KESTRANE_PLATFORM_API_BEGIN _Pragma("GCC visibility push(default)")
#define KESTRANE_PLATFORM_API_END _Pragma("GCC visibility pop")
