// A fresh document folder and in-app content per test, built at test time: an application
// package (a zip with "assets/") for Android content or a plain folder for desktop content.
// The resource roots are recomputed over them, and every log line is captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "platform/codec/zip_writer.h"
#include "platform/engine/application.h"
#include "resource/resource_module.h"
#include "tests/support/log_capture.h"

namespace ashen::testing {

using ContentFiles = std::map<std::string, std::string>;

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) c = c == '/' ? '_' : c;
    root_ = std::filesystem::temp_directory_path() / ("ashen-content-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "data");
    savedDataPath_ = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(root_ / "data");
    ResourceModule::SetDocumentPath((root_ / "data").string() + "/");
    UsePackage({});
  }

  void TearDown() override {
    engine::Application::SetPlatformName("Android");
    engine::Application::SetStreamingAssetsPath({});
    engine::Application::SetPersistentDataPath(savedDataPath_);
    ResourceModule::SetUseDocFiles(true);
    ResourceModule::InitResourcePath();
    std::filesystem::remove_all(root_);
  }

  // Android content in the application package "game.apk", deflated but for the files named in
  // `stored`, which the package stores as they are.
  void UsePackage(const ContentFiles& files, const std::set<std::string>& stored = {}) {
    const auto package = root_ / "game.apk";
    auto writer = codec::ZipWriter::Create(package);
    ASSERT_TRUE(writer);
    writer->AddBytes("assets/", {});
    for (const auto& [name, text] : files) ASSERT_TRUE(writer->AddBytes("assets/" + name, codec::AsBytes(text)));
    ASSERT_TRUE(writer->Commit());
    if (!stored.empty()) storeUncompressed(package, stored);
    // A package is kept open per location: each new package gets a location of its own.
    const auto location = root_ / ("game-" + std::to_string(++packages_) + ".apk");
    std::filesystem::rename(package, location);
    useInApp("Android", location);
  }

  // Desktop content in the plain folder "in-app".
  void UseFolder(const std::string& platform, const ContentFiles& files) {
    const auto folder = root_ / "in-app";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& [name, text] : files) writeFile(folder / name, text);
    useInApp(platform, folder);
  }

  void writeDoc(const std::string& relative, const std::string& text) const { writeFile(root_ / "data" / relative, text); }

  std::string readDoc(const std::string& relative) const {
    std::ifstream in(root_ / "data" / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  bool docExists(const std::string& relative) const { return std::filesystem::exists(root_ / "data" / relative); }
  std::string docPath(const std::string& relative) const { return (root_ / "data").string() + "/" + relative; }

  std::filesystem::path root_;
  LogCapture log_;

 private:
  static void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  static void storeUncompressed(const std::filesystem::path& package, const std::set<std::string>& names) {
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), 0, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& name : names) {
      const zip_int64_t index = zip_name_locate(archive, ("assets/" + name).c_str(), 0);
      ASSERT_GE(index, 0) << name;
      ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
  }

  void useInApp(const std::string& platform, const std::filesystem::path& location) {
    engine::Application::SetPlatformName(platform);
    engine::Application::SetStreamingAssetsPath(location);
    ResourceModule::InitResourcePath();
  }

  std::filesystem::path savedDataPath_;
  int packages_ = 0;
};

}  // namespace ashen::testing
