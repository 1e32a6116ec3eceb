// Lua code found where the game ships it: modules in the in-app Lua bundles, archives of chunks
// in the document folder, and the protocol schema an archive carries.
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/client_lua_classes.h"
#include "lua/x_lua_mgr.h"
#include "platform/codec/base64.h"
#include "platform/codec/zip_writer.h"
#include "platform/transform/wrapped_format.h"
#include "resource/tests/bundle_manager_fixture.h"
#include "resource/util.h"

namespace ashen {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A schema with the one message net.Hello { string text = 1; }, as pb.load reads it.
std::string ProtocolSchema() {
  google::protobuf::FileDescriptorSet set;
  auto& file = *set.add_file();
  file.set_name("protocol.proto");
  file.set_package("net");
  file.set_syntax("proto3");
  auto& message = *file.add_message_type();
  message.set_name("Hello");
  auto& field = *message.add_field();
  field.set_name("text");
  field.set_number(1);
  field.set_type(google::protobuf::FieldDescriptorProto::TYPE_STRING);
  field.set_label(google::protobuf::FieldDescriptorProto::LABEL_OPTIONAL);
  return set.SerializeAsString();
}

class LuaSourcesTest : public testing::BundleManagerTest {
 protected:
  void SetUp() override {
    BundleManagerTest::SetUp();
    start("Windows", testing::PackedFiles(ASHEN_LUA_SOURCES_CONTENT, "Windows"));
    XLuaMgr::SetLuaSource({});  // the game's own: ResMgr::GetLuaFile
    lua().SetClasses(ClientLuaClasses());
    lua().InitEnv();
  }

  void TearDown() override {
    lua().DisposeEnv();
    BundleManagerTest::TearDown();
  }

  static XLuaMgr& lua() { return XLuaMgr::Instance(); }

  template <typename T>
  T eval(const std::string& expression) {
    return lua().Env().DoString("return " + expression).at(0).As<T>();
  }

  // The wrapped zip archive of the entries, in their order, as the hot update ships it.
  codec::Bytes wrappedArchive(const Entries& entries) const {
    const auto path = root_ / "archive.zip";
    auto writer = codec::ZipWriter::Create(path);
    EXPECT_TRUE(writer);
    for (const auto& [name, content] : entries) EXPECT_TRUE(writer->AddBytes(name, codec::AsBytes(content)));
    EXPECT_TRUE(writer->Commit());
    auto wrapped = transform::Wrap(*ResourceModule::ReadAllBytes(path.string()));
    EXPECT_TRUE(wrapped);
    return *wrapped;
  }

  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& entry : log_.entries()) {
      if (entry.kind == log::LogKind::Warning) out.push_back(entry.text);
    }
    return out;
  }
};

TEST_F(LuaSourcesTest, RequireFindsAModuleThatOnlyAnInAppBundleHolds) {
  // An "LDt" bundle is named by the MD5 of its path.
  const std::string bundleName = ResMgr::GetBundleName("LDt/Game/Greeting.bytes");
  EXPECT_EQ(bundleName, Util::md5str("ldt/game/greeting"));
  EXPECT_EQ(eval<std::string>("require('Game/Greeting').text"), "hello from a bundle");
  EXPECT_TRUE(manager().IsBundleLoaded(bundleName));
  // The read gave its reference back at once: nothing holds the bundle open.
  EXPECT_EQ(refCount(bundleName), 0u);

  const std::string missing = eval<std::string>("select(2, pcall(require, 'Game/Missing'))");
  EXPECT_NE(missing.find("module 'Game/Missing' not found"), std::string::npos) << missing;
  expectBalancedAndClosedWhenIdle({"LDt/Game/Greeting.bytes"});
}

TEST_F(LuaSourcesTest, TheModulesOfOtherLoadersAndNamesOutsideTheLuaFoldersReadNothing) {
  for (const std::string_view name : {XLuaMgr::kUtilityModule, XLuaMgr::kDebuggerCoreModule}) {
    EXPECT_EQ(eval<std::string>("Client.ResMgr.GetLuaFile('" + std::string(name) + "')"), "") << name;
  }
  for (const std::string_view name :
       {std::string_view("../Game/Greeting"), std::string_view("Game/../../Game/Greeting"),
        std::string_view("/Game/Greeting"), std::string_view("..\\Game\\Greeting"), std::string_view("C:/Game/Greeting")}) {
    EXPECT_TRUE(ResMgr::GetLuaFile(name).empty()) << name;
    EXPECT_EQ(ResMgr::LoadLuaText(name), std::nullopt) << name;
  }
  EXPECT_TRUE(manager().LoadedBundles().empty()) << "no bundle was opened for them";

  // An archive just outside the Lua folder is never run.
  ASSERT_TRUE(ResMgr::WriteDocFile("outside.zip", wrappedArchive({{"a.lua", "ran = true"}})));
  lua().DoString("Client.ResMgr.doPreloadLua('Lua/', '../outside.zip')");
  EXPECT_TRUE(eval<bool>("ran == nil"));

  // An archive entry that climbs out of the Lua folder is refused like a damaged archive.
  ASSERT_TRUE(ResMgr::WriteDocFile(
      "Lua/escape.zip", wrappedArchive({{"a.lua", "first = true"}, {"../gen/net/protocol.pb", "schema"}})));
  lua().DoString("Client.ResMgr.doPreloadLua('Lua/', 'escape.zip')");
  EXPECT_TRUE(eval<bool>("first == true"));
  EXPECT_EQ(ResMgr::GetPbFile(), std::nullopt);
  EXPECT_TRUE(log_.contains("load zip fail: Lua/ " + docPath("Lua/escape.zip")));
}

TEST_F(LuaSourcesTest, AnUpdatedNetArchiveRunsItsChunksInOrderAndKeepsTheSchemaForPb) {
  const std::string schema = ProtocolSchema();
  const codec::Bytes archive = wrappedArchive(
      {{"a.lua", "order = { 'a' }"}, {"gen/net/protocol.pb", schema}, {"b.lua", "order[#order + 1] = 'b'"}});
  eval<lua::LuaFunction>("Client.ResMgr.UpdateNet").Call(codec::Base64Encode(archive));
  EXPECT_EQ(readDoc("Lua/clientNet.zip"), std::string(codec::AsText(archive)));

  lua().DoString("Client.ResMgr.doPreloadLua('Lua/', 'clientNet.zip')");
  EXPECT_EQ(eval<std::string>("table.concat(order, ',')"), "a,b");
  EXPECT_EQ(ResMgr::GetPbFile(), codec::ToBytes(schema));
  EXPECT_TRUE(warnings().empty());

  EXPECT_EQ(eval<std::string>(R"((function()
    local pb = require 'pb'
    assert(pb.load(Client.ResMgr.GetPbFile()))
    return pb.decode('net.Hello', pb.encode('net.Hello', { text = 'over the wire' })).text
  end)())"),
            "over the wire");
}

TEST_F(LuaSourcesTest, AFailingChunkEndsTheArchiveAndKeepsWhatRanBefore) {
  ASSERT_TRUE(ResMgr::WriteDocFile(
      "Lua/broken.zip",
      wrappedArchive({{"a.lua", "first = true"}, {"b.lua", "this is not Lua"}, {"c.lua", "third = true"}})));
  lua().DoString("Client.ResMgr.doPreloadLua('Lua/', 'broken.zip')");
  EXPECT_TRUE(eval<bool>("first == true and third == nil"));
  const auto logged = warnings();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("load zip fail: Lua/ " + docPath("Lua/broken.zip")), std::string::npos) << logged[0];
}

TEST_F(LuaSourcesTest, UpdateNetRaisesOnTextThatIsNotBase64) {
  EXPECT_FALSE(eval<bool>("pcall(Client.ResMgr.UpdateNet, 'not base64 !')"));
  EXPECT_FALSE(docExists("Lua/clientNet.zip"));
}

}  // namespace
}  // namespace ashen
