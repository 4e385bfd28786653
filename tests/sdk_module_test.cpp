// sdk_module_test.cpp - the module registration the host reads: g_maxon as
// compiled into the plug-in (version words, identity, the nine framework
// dependencies in order, one record per source file in build order), the
// same as the host finds it in the built library, and the yield delegate
// that does nothing until the host replaces it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "sdk/module.h"

namespace {

const std::vector<std::string> kDependencies = {
    "net.maxon.c4d.cinema.framework", "net.maxon.command.framework",
    "net.maxon.core.framework",       "net.maxon.crypt.framework",
    "net.maxon.geom.framework",       "net.maxon.image.framework",
    "net.maxon.math.framework",       "net.maxon.mesh_misc.framework",
    "net.maxon.python.framework",
};
const std::vector<std::string> kSources = {
    "main",   "flipit", "mirror_run", "mirror_object", "mirror_geometry",
    "mirror_types", "banner", "basicuse", "version",
};

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ModuleRecord, CarriesTheModulesRegistrationList) {
  EXPECT_EQ(g_maxon.version[0], 2022901u);
  EXPECT_EQ(g_maxon.version[1], 2022901u);
  ASSERT_NE(g_maxon.module, nullptr);
  const TaviskModuleInfo& module = *g_maxon.module;
  ASSERT_NE(module.identity, nullptr);
  EXPECT_TRUE(EndsWith(module.identity, ".tavisk")) << module.identity;

  ASSERT_EQ(module.dependency_count, static_cast<int32_t>(kDependencies.size()));
  for (int32_t i = 0; i < module.dependency_count; ++i) {
    EXPECT_EQ(module.dependencies[i], kDependencies[i]) << i;
  }
  ASSERT_EQ(module.source_count, static_cast<int32_t>(kSources.size()));
  for (int32_t i = 0; i < module.source_count; ++i) {
    EXPECT_EQ(module.sources[i].file, kSources[i]) << i;
  }
}

TEST(ModuleRecord, YieldDelegateIsCallableBeforeTheHostReplacesIt) {
  ASSERT_NE(g_CpuYieldDelegate.yield, nullptr);
  g_CpuYieldDelegate.yield(g_CpuYieldDelegate.user);
}

class BuiltModule : public tavisk_test::HostTest {};

TEST_F(BuiltModule, HostFindsTheRegistrationInTheLibrary) {
  LoadPlugin();
  ASSERT_EQ(host().modules().size(), 1u);
  const host::Module& module = host().modules().front();
  EXPECT_TRUE(EndsWith(module.identity, ".tavisk")) << module.identity;
  EXPECT_EQ(module.dependencies, kDependencies);
  EXPECT_EQ(module.sources, kSources);
}

}  // namespace
