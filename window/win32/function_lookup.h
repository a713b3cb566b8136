#pragma once

#include <windows.h>

namespace zentavo::win32 {

// Finds a function of a system library by name, as GetProcAddress does;
// nullptr where the system lacks it.
using FunctionLookup = FARPROC (*)(const char* name);

// A function a lookup finds, as its own type, or nullptr.
template <typename Function>
[[nodiscard]] Function FindFunction(FunctionLookup lookup, const char* name)
{
    // Casting through the generic pointer type is how GetProcAddress is meant to be used.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(lookup(name)));
}

}  // namespace zentavo::win32
