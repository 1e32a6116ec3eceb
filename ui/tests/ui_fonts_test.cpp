/*
 * Checks that an optional font loads when the content lists its bundle and is passed over quietly
 * when it does not. The fixture writes a real font file into a bundle and a manifest that names
 * the bundle or leaves it out, then restarts the resource facade over them.
 */
#include "ui/ui_fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "resource/tests/bundle_content.h"
#include "resource/tests/bundle_manager_fixture.h"

namespace ashen {
namespace {

constexpr const char* kFontPath = "Font/DMSerifText-Regular.ttf";

class ContentFontTest : public testing::BundleManagerTest {
 protected:
  // A content whose bundle list holds the font's bundle or not; the bundle file exists either way.
  void startContent(bool listsFont) {
    start("Windows", {{"Bundles/Windows/Windows", testing::manifestFile({})},
                      {"Bundles/Windows/confs", testing::confsFile(R"([{"Dir":"font","Strategy":1}])")}});
    // The first start, with an empty manifest, puts the bundle rules in place that this name
    // depends on.
    const std::string bundleName = ResMgr::GetBundleName(kFontPath);
    bundle::BundleWriter writer;
    std::ifstream font(ASHEN_TEST_FONT_FILE, std::ios::binary);
    writer.Add(ResMgr::GetAssetName(kFontPath), bundle::ObjectType::Font,
               std::vector<std::uint8_t>(std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()));
    const auto folder = root_ / "in-app" / "Bundles" / "Windows";
    std::filesystem::create_directories((folder / bundleName).parent_path());
    std::ofstream(folder / bundleName, std::ios::binary) << testing::paddedFile(bundleName, writer);
    bundle::BundleManifest::DependencyMap listed;
    if (listsFont) listed[bundleName] = {};
    std::ofstream(folder / "Windows", std::ios::binary) << testing::manifestFile(listed);
    // The manifest was rewritten after the first start, so the facade is taken down and started
    // again to read the new list.
    ResMgr::DisposeAll();
    ResMgr::Init();
    // Drops what the two starts logged, so that the test judges only the font's own load.
    log_.clear();
  }
};

TEST_F(ContentFontTest, AFontTheContentListsLoadsAndOneItLeavesOutIsSkippedWithoutAWarning) {
  for (const bool listsFont : {true, false}) {
    startContent(listsFont);
    const auto font = LoadContentFont("DM Serif Text", kFontPath);
    EXPECT_EQ(font != nullptr, listsFont) << listsFont;
    if (font != nullptr) {
      EXPECT_EQ(font->name(), "DM Serif Text");
    }
    // Neither an error nor a warning, whether the content lists the font or not.
    for (const auto& entry : log_.entries()) {
      EXPECT_EQ(entry.kind, log::LogKind::Message) << listsFont << ": " << entry.text;
    }
  }
}

}  // namespace
}  // namespace ashen
