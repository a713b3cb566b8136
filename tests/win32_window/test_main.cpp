// The window's tests run on one thread, as the program does: a COM apartment
// for the banner's decoder and the common controls the window's subclasses use.
#include "window/win32/win32_handles.h"

#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const zentavo::win32::ComApartment com;
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
