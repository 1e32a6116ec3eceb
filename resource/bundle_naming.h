// Asset paths to bundle names and asset names, the path lists and folder vocabulary around
// them, and the padded file offset. The resource manager forwards these operations by their
// names. GetBundleName and the rule lookups use the packing rules of the configuration bundle,
// built once (BundleDataConfig) and kept until Reset, and belong to the main thread; the other
// operations depend on their arguments alone, may be called from any thread and are shared with
// the content packer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "resource/bundle_data_setting.h"
#include "resource/bundle_file_form.h"

namespace ashen {

class BundleNaming {
 public:
  // Path lists, matched as prefixes of the asset path as it is given, letter case included.
  // Not packed: GetBundleName gives the whole path, lower-cased, and the file is opened directly.
  static constexpr std::array<std::string_view, 1> ExcludeBuild = {"DynamicRes/Video"};
  // In wrapped bundle files, read through the byte path.
  static constexpr std::array<std::string_view, 1> EncodeMd5 = {"LDt"};
  // Not in the padded form: the configuration, the Lua data and the videos.
  static constexpr std::array<std::string_view, 3> ExcludeOffset = {"Confs", "LDt", "DynamicRes/Video"};

  // Asset folder vocabulary.
  static constexpr std::string_view UI = "UI/";
  static constexpr std::string_view FUI = "_fui";
  static constexpr std::string_view ATLAS = "Atlas/";
  static constexpr std::string_view DYNAMIC_RES = "DynamicRes/";
  static constexpr std::string_view BUILDINGS = "Buildings/";
  static constexpr std::string_view SHADER = "Shader/";
  static constexpr std::string_view NIGHT_TO_LIGHT = "NightToLight/";
  static constexpr std::string_view DEPENDS = "depends";
  static constexpr std::string_view SINGLE_BUNDLES = "SingleBundles";
  static constexpr std::string_view DYNAMIC_SINGLE_BUNDLES = "DynamicRes/SingleBundles";
  // The root under which the editor reads assets directly.
  static constexpr std::string_view BundlePath = "Assets/BundleResources/";

  // ---- under the configured packing rules (throw BundleConfigError while they cannot be read) ----

  // The lower-case name of the bundle that holds the asset.
  static std::string GetBundleName(std::string_view assetPath);
  // The rules in the order they are tried; valid until Reset.
  static std::span<const BundleDataSetting> GetBundleSetting();
  // The rule for a lower-case path, or BundleDataConfig::Default; valid until Reset.
  static const BundleDataSetting& GetBundlePackStrategy(std::string_view lowerPath);
  // The rule for an asset path (for diagnostics); valid until Reset.
  static const BundleDataSetting& GetBundleSetting(std::string_view assetPath);
  // Drops the rules and the configuration caches, so that the next lookup reads the configuration
  // bundle again (the resource manager's DisposeAll).
  static void Reset();

  // ---- pure ----

  // The asset's name inside its bundle: the file name without its extension, lower case.
  static std::string GetAssetName(std::string_view assetPath);
  // MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
  static std::string transBundleName(std::string_view text);
  // The prefix length N of the padded form (bundle_file_form.h); kPaddedBundleBase for an empty
  // name, which has no characters to count.
  static std::int32_t GetBundleOffset(std::string_view bundleName);
  static bool IsExcludePath(std::span<const std::string_view> list, std::string_view path);
  // The file form of the bundle that holds the asset.
  static BundleFileForm GetBundleFileForm(std::string_view assetPath);
  // The lower-casing every name uses: ASCII letters only, so that no locale can make the client
  // and the packer disagree.
  static std::string LowerCase(std::string_view text);
};

}  // namespace ashen
