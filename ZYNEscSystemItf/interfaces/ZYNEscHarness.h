/// @file
/// The setting that puts a run under the test harness. The library reads it
/// once, when it loads (ZYNEscVariablesManager::IsUnderHarness answers from
/// then on); this header, free of the platform, is for a program that must
/// judge the settings before the library loads, with the same rule.
#pragma once

/// Present, with any value (even empty): the run is under the harness.
inline constexpr char kZYNEscHarnessSetting[] = "TSW_ODT_IN";
