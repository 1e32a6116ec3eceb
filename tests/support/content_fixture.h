// A fresh document folder and in-app content per test, built at test time: an application
// package (a zip with "assets/") for Android content or a plain folder for desktop content.
// The resource roots are recomputed over them, and every log line is captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/engine/application.h"
#include "resource/resource_module.h"
#include "tests/support/log_capture.h"

namespace ashen::testing {

using ContentFiles = std::map<std::string, std::string>;

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Android content in the application package "game.apk", deflated but for the files named in
  // `stored`, which the package stores as they are.
  void UsePackage(const ContentFiles& files, const std::set<std::string>& stored = {});

  // Desktop content in the plain folder "in-app".
  void UseFolder(const std::string& platform, const ContentFiles& files);

  void writeDoc(const std::string& relative, const std::string& text) const;
  std::string readDoc(const std::string& relative) const;
  bool docExists(const std::string& relative) const;
  std::string docPath(const std::string& relative) const;

  std::filesystem::path root_;
  LogCapture log_;

 private:
  static void writeFile(const std::filesystem::path& file, const std::string& text);
  static void storeUncompressed(const std::filesystem::path& package, const std::set<std::string>& names);
  void useInApp(const std::string& platform, const std::filesystem::path& location);

  std::filesystem::path savedDataPath_;
  int packages_ = 0;
};

}  // namespace ashen::testing
