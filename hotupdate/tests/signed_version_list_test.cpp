// Version lists signed by the publisher: with keys in the package, a list is taken only with a
// signature by one of them over its own bytes and file name, and never when it is older than the
// installed version; anything else is refused like a list that failed to download. Without keys
// the check is off, said once a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "hotupdate/tests/hot_update_fixture.h"
#include "hotupdate/version_list_signature.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

// Each test installs a package that fixes the installed version and the accepted keys, publishes a
// list into the served folder, and lets a FileVersionList prepare itself from there. Prepared()
// tells whether the list was taken, and the log tells why it was not. The cases differ in who
// signed the list, in what happened to the files after signing, and in the version they carry.
constexpr const char* kInstalled = "1.2.1711000000";
constexpr const char* kTarget = "1.3.1712000000";
// Lower than kInstalled in its second number and in its last one, just as kTarget is higher in
// both.
constexpr const char* kOlder = "1.1.1710000000";

std::string PublicKeyLine(const codec::Ed25519KeyPair& pair) {
  // The newline ends the key's line, so that several results can be joined into one key file.
  return codec::Base64Encode(codec::ByteView(pair.publicKey.data(), pair.publicKey.size())) + "\n";
}

tools::InAppOptions WithKeys(std::string keys) {
  tools::InAppOptions options;
  options.versionListKeys = std::move(keys);
  return options;
}

class SignedVersionListTest : public testing::HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    // With the view closed there is no one to press a retry, so Prepare has to come to its end for
    // a refused list too.
    view.open = false;
  }

  void installWithKeys() {
    // The line starting with # is part of the test: it has to be skipped, and both keys below it
    // have to count.
    installPackage(kInstalled, {}, WithKeys("# current, then the next one\n" + PublicKeyLine(current_) +
                                            PublicKeyLine(next_)));
  }
  fs::path servedList(const std::string& version) const {
    // For 1.3.1712000000 the part before the last dot names the folder:
    // served/1.3/Bundles/Android/version_list.1.3.1712000000. This has to match where publish()
    // writes, because some cases edit the files there.
    return root_ / "served" / version.substr(0, version.rfind('.')) / "Bundles/Android" / ("version_list." + version);
  }
  // Whether the list of `target` is taken.
  bool prepared() {
    FileVersionList list("", false, false, context());
    // The routine ends normally for a refused list as well; the verdict is in Prepared() alone.
    EXPECT_TRUE(run(list.Prepare()));
    return list.Prepared();
  }

  const codec::Ed25519KeyPair current_ = *codec::GenerateEd25519KeyPair();
  const codec::Ed25519KeyPair next_ = *codec::GenerateEd25519KeyPair();
  // Never written into a package, so its signatures are well formed but come from a key the client
  // does not hold.
  const codec::Ed25519KeyPair removed_ = *codec::GenerateEd25519KeyPair();
  const Files kFiles = {{"ui/main", "new main"}};
};

TEST_F(SignedVersionListTest, AListIsTakenOnlyWithAValidSignatureOfItsOwnVersion) {
  struct Case {
    const char* name;
    std::function<void()> publish;
    const char* refusal;  // null when the list is taken
  };
  const std::vector<Case> cases = {
      {"signed by the current key", [this] { publish(kTarget, kFiles, current_.privateKey); }, nullptr},
      {"signed by the next key", [this] { publish(kTarget, kFiles, next_.privateKey); }, nullptr},
      {"signed by a removed key", [this] { publish(kTarget, kFiles, removed_.privateKey); },
       "the version list's signature does not verify"},
      {"unsigned", [this] { publish(kTarget, kFiles); },
       "the version list's signature could not be fetched"},
      {"changed after signing",
       [this] {
         publish(kTarget, kFiles, current_.privateKey);
         // The first list's signature is kept aside, the same version is published again with
         // another body, and the signature is put back beside it. Key and file name are then
         // right, and only the bytes are not the signed ones.
         const std::string signature = [&] {
           std::ifstream in(servedList(kTarget).string() + ".sig");
           return std::string(std::istreambuf_iterator<char>(in), {});
         }();
         publish(kTarget, {{"ui/main", "forged main"}});
         std::ofstream(servedList(kTarget).string() + ".sig") << signature;
       },
       "the version list's signature does not verify"},
      {"an older list served again as this version",
       [this] {
         publish(kOlder, kFiles, current_.privateKey);
         fs::create_directories(servedList(kTarget).parent_path());
         // The copied list and signature still belong together; only the file name differs from
         // the signed one, so a signature over the bytes alone would let this pass.
         fs::copy_file(servedList(kOlder), servedList(kTarget), fs::copy_options::overwrite_existing);
         fs::copy_file(servedList(kOlder).string() + ".sig", servedList(kTarget).string() + ".sig",
                       fs::copy_options::overwrite_existing);
         // Points the check at the copy under the newer name instead of the version published
         // above.
         target = kTarget;
       },
       "the version list's signature does not verify"},
      {"a signed list older than the installed version",
       [this] { publish(kOlder, kFiles, current_.privateKey); },
       "the version list is older than the installed version 1.2.1711000000"},
  };
  installWithKeys();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A signature left by an earlier case under the same version would otherwise be found in the
    // unsigned case, which expects that none can be fetched.
    fs::remove_all(root_ / "served");
    c.publish();
    log_.clear();
    EXPECT_EQ(prepared(), c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_EQ(log_.count(c.refusal), 1u);
    }
  }
}

TEST_F(SignedVersionListTest, WithoutKeysInThePackageListsAreTakenUnsignedAndThatIsSaidOnce) {
  installPackage(kInstalled, {});
  publish(kTarget, kFiles);
  EXPECT_TRUE(prepared());
  EXPECT_TRUE(prepared());
  EXPECT_EQ(log_.count("Version lists are not signature-checked: the package has no version_list_keys"), 1u);
}

TEST_F(SignedVersionListTest, AKeyFileThatIsNotKeysRefusesEveryList) {
  installPackage(kInstalled, {}, WithKeys(PublicKeyLine(current_) + "not a key\n"));
  publish(kTarget, kFiles, current_.privateKey);
  EXPECT_FALSE(prepared());
  EXPECT_EQ(log_.count("version_list_keys is not a list of keys (line 2 is not a Base64 key of 32 bytes)"), 1u);
}

}  // namespace
}  // namespace ashen
