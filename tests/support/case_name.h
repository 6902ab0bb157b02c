#pragma once
// Names the cases of a table-driven test after their `name` field:
//
//   INSTANTIATE_TEST_SUITE_P(Walking, ArrowKeys, ::testing::Values(...), CaseName());

#include <gtest/gtest.h>

#include <string>

namespace velmor::test {

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& testCase) const {
    return std::string(testCase.param.name);
  }
};

}  // namespace velmor::test
