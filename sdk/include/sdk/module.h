// module.h - the three names a plug-in library exports to its host: the entry
// c4d_main, the module record g_maxon and the spin-wait yield delegate
// g_CpuYieldDelegate.  The SDK defines c4d_main and g_CpuYieldDelegate; the
// module's generated registration (generated/hxx/register.cpp) defines
// g_maxon, because the registration list belongs to the module.  Nothing else
// of a plug-in is visible outside its library.
#pragma once

#include "sdk/host_abi.h"

#if defined(_WIN32)
#define TAVISK_SDK_EXPORT __declspec(dllexport)
#else
#define TAVISK_SDK_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// See host_abi.h (TaviskMainFunction) for the actions and what p1..p3 carry.
TAVISK_SDK_EXPORT intptr_t c4d_main(int32_t action, void* p1, void* p2, void* p3);

// Written by the host (the resolver slot), so not const.
TAVISK_SDK_EXPORT extern TaviskModuleRecord g_maxon;

// Does nothing until the host installs its own yield function.
TAVISK_SDK_EXPORT extern TaviskCpuYieldDelegate g_CpuYieldDelegate;

}  // extern "C"
