// Numbers of the resources compiled into Zentavo.exe. Plain #defines, so the
// resource script and the C++ code read the same file.
#pragma once

// The program icon: one group of 14 images, the first group, which Explorer shows.
#define IDI_ZENTAVO 1

// The banner JPEGs as RCDATA, at 96 DPI and at twice that.
#define IDR_BANNER 101
#define IDR_BANNER_2X 102

// The application manifest; Windows reads resource 1 of type RT_MANIFEST (24)
// when it creates the process.
#define IDR_MANIFEST 1
