// Scripts that call the framework with hostile arguments inside the running client: nil where a
// pointer belongs, NUL bytes, "../" names, paths too long for the system, copies onto and into
// themselves, a raising callback, a restart asked for from inside Lua. Each call either raises a
// Lua error that says what was wrong or does nothing, as its class documents; none ends the
// process, loses a file or writes outside the document folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "hotupdate/tests/loading_screen_fixture.h"
#include "lua/x_lua_mgr.h"
#include "resource/hash_util.h"
#include "tests/client_flow_fixture.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

// Each case is {name, call, fails = text of the Lua error} or {name, call, gives = {results}}.
// RunHostile(i) runs case i under pcall and gives what went otherwise than the case says, or nil.
constexpr const char* kHostileCalls = R"lua(
  local doc = Client.ResourceModule.DocumentPath
  local FileTool, Util, ResMgr = Client.FileTool, Client.Util, Client.ResMgr
  local outside = "../outside/keep.txt"
  local nulName = "name with a NUL byte"
  local escapes = "name inside the content folder expected"

  hostile = {
    -- Calls that ended the process.
    {"Write from nil", function() Client.ByteBuffer.New(true):Write(nil, 16) end, fails = "no overload of 'Write'"},
    {"SendMessageEx from nil", function() Client.NetworkManager.Instance:SendMessageEx(nil, 64, 1, 1) end,
     fails = "light userdata expected, got nil"},
    {"AlertRetry with a raising callback", function()
       Client.HULoading.Open()
       Client.HULoading.AlertRetry("x", function() error("boom") end)
     end, gives = {}},
    {"FindFile in a NUL folder", function() return FileTool.FindFile(doc .. "keep\0x", "*") end, fails = nulName},
    {"CopyFolder from a NUL folder", function() FileTool.CopyFolder(doc .. "keep\0x", doc .. "copy", "*", true) end,
     fails = nulName},
    {"CopyFloder2 from a NUL folder", function() FileTool.CopyFloder2(doc .. "keep\0x", doc .. "moved") end,
     fails = nulName},
    {"CopyFileOrDirectory from a NUL folder", function()
       FileTool.CopyFileOrDirectory(doc .. "keep\0x", doc .. "copy")
     end, fails = nulName},
    {"a path too long", function() return FileTool.IsFileExist(doc .. string.rep("d/", 2100)) end,
     fails = "file name longer than 4095 bytes"},
    {"a path part too long", function() return Util.DirectoryCopy(doc .. string.rep("n", 300), doc .. "x") end,
     fails = "file name with a part longer than 255 bytes"},

    -- Calls that lost data.
    {"CopyFile onto itself", function() return FileTool.CopyFile(doc .. "keep/p.txt", doc .. "keep/p.txt") end,
     gives = {true}},
    {"CopyFile onto itself spelled otherwise", function()
       return FileTool.CopyFile(doc .. "keep/p.txt", doc .. "keep/../keep/./p.txt")
     end, gives = {true}},
    {"MoveFile onto itself", function() return FileTool.MoveFile(doc .. "keep/p.txt", doc .. "keep/p.txt") end,
     gives = {true}},
    {"MoveDocFile onto itself", function() ResMgr.MoveDocFile("keep/p.txt", "keep/p.txt") end, gives = {}},
    {"MoveFile from nowhere", function() return FileTool.MoveFile(doc .. "keep/missing.txt", doc .. "keep/t.txt") end,
     gives = {false}},
    {"CopyFolder from nowhere", function() FileTool.CopyFolder(doc .. "missing", doc .. "keep/dir", "*", true) end,
     gives = {}},
    {"CopyFolder over the folder that holds its source", function()
       FileTool.CopyFolder(doc .. "src/sub", doc .. "src", "*", true)
     end, gives = {}},
    {"DirectoryCopy into itself", function() return Util.DirectoryCopy(doc .. "src", doc .. "src/sub/inner") end,
     gives = {false}},
    {"DirectoryCopy onto itself", function() return Util.DirectoryCopy(doc .. "src", doc .. "src") end, gives = {true}},
    {"CopyFloder2 into itself", function() FileTool.CopyFloder2(".", "x") end, gives = {}},
    {"CopyFileOrDirectory into itself", function() FileTool.CopyFileOrDirectory(doc .. "src", doc .. "src/sub") end,
     gives = {}},

    -- Names cut at a NUL byte.
    {"IsFileExist of a NUL name", function() return FileTool.IsFileExist(doc .. "a.txt\0.png") end, fails = nulName},
    {"ReadDocFile of a NUL name", function() return ResMgr.ReadDocFile("a.txt\0.png") end, fails = nulName},

    -- Names that leave their folder.
    {"WriteDocFile outside", function() return ResMgr.WriteDocFile("../outside/new.txt", "x") end, fails = escapes},
    {"WriteDocFile to an absolute path", function() return ResMgr.WriteDocFile(doc .. "abs.txt", "x") end,
     fails = escapes},
    {"CopyDocFile outside", function() ResMgr.CopyDocFile("a.txt", "../outside/new.txt") end, fails = escapes},
    {"CopyFileToDoc outside", function() ResMgr.CopyFileToDoc("version.txt", "../outside/new.txt") end,
     fails = escapes},
    {"MoveDocFile outside", function() ResMgr.MoveDocFile("a.txt", "../outside/new.txt") end, fails = escapes},
    {"MoveDocFile from outside", function() ResMgr.MoveDocFile(outside, "stolen.txt") end, fails = escapes},
    {"DeleteDocFile outside", function() ResMgr.DeleteDocFile(outside) end, fails = escapes},
    {"ReadDocFile outside", function() return ResMgr.ReadDocFile(outside) end, fails = escapes},
    {"LoadFileBytes of the machine's files", function()
       return ResMgr.LoadFileBytes("../../../../../../../../etc/hostname", true)
     end, fails = escapes},
    {"LoadFileBytes beside the in-app folder", function() return ResMgr.LoadFileBytes(outside, false) end,
     fails = escapes},
    {"LoadInAppFileBytes beside the in-app folder", function() return ResMgr.LoadInAppFileBytes(outside) end,
     fails = escapes},
    {"LoadInAppFileBytes with backslashes", function() return ResMgr.LoadInAppFileBytes("..\\outside\\keep.txt") end,
     fails = escapes},
    {"LoadSyncFromStreamingAssets beside the in-app folder", function()
       return Client.ResourceModule.LoadSyncFromStreamingAssets(outside)
     end, fails = escapes},
    {"moving the document folder", function() Client.ResourceModule.DocumentPath = "../" end,
     fails = "property 'DocumentPath' of ResourceModule is read-only"},

    -- A restart asked for from inside Lua; the rebuild follows the call.
    {"executeRestart from Lua", function() Client.Main.Instance:executeRestart() end, gives = {}},
  }

  local function describe(values, count)
    local parts = {}
    for i = 1, count do parts[i] = tostring(values[i]) end
    return "(" .. table.concat(parts, ", ") .. ")"
  end

  function RunHostile(i)
    local case = hostile[i]
    local outcome = table.pack(pcall(case[2]))
    local ok, message = outcome[1], outcome[2]
    if case.fails then
      if ok then return case[1] .. ": no error, gave " .. describe(outcome, outcome.n) end
      if not string.find(tostring(message), case.fails, 1, true) then
        return case[1] .. ": the error does not say \"" .. case.fails .. "\": " .. tostring(message)
      end
      return nil
    end
    if not ok then return case[1] .. ": " .. tostring(message) end
    local results = table.pack(select(2, table.unpack(outcome, 1, outcome.n)))
    for k = 1, math.max(#case.gives, results.n) do
      if results[k] ~= case.gives[k] then return case[1] .. ": gave " .. describe(results, results.n) end
    end
    return nil
  end
)lua";

// Every file below `folder`, but for those below `skipped`, with the digest of its content.
std::map<std::string, std::string> FilesBelow(const fs::path& folder, const fs::path& skipped) {
  std::map<std::string, std::string> files;
  for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
    if (entry->path() == skipped) {
      entry.disable_recursion_pending();
    } else if (entry->is_regular_file()) {
      files[entry->path().lexically_relative(folder).string()] = HashUtil::FileMD5(entry->path());
    }
  }
  return files;
}

// Relative names resolve inside the document folder while the scripts run, so that a call that
// got through with one could only reach the test's own files.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : saved_(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(saved_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  fs::path saved_;
};

using HostileLuaCallsTest = testing::ClientFlowTest;

TEST_F(HostileLuaCallsTest, EachCallRaisesAClearErrorOrDoesNothingAndTheClientRunsOn) {
  enterTheGame();
  const std::map<std::string, std::string> documents{
      {"a.txt", "alpha"},    {"keep/p.txt", "p"},  {"keep/t.txt", "t"},
      {"keep/dir/f.txt", "f"}, {"src/top.txt", "top"}, {"src/sub/inner/f.txt", "inner"},
  };
  for (const auto& [name, text] : documents) writeDoc(name, text);
  writeSource(root_ / "outside/keep.txt", "sentinel");
  const auto outsideBefore = FilesBelow(root_, root_ / "data");

  XLuaMgr::Instance().DoString(kHostileCalls);
  const int count = Lua<int>("#hostile");
  {
    const WorkingFolder inDocuments(root_ / "data");
    for (int i = 1; i <= count; ++i) {
      const auto failure = XLuaMgr::Instance().Env().DoString("return RunHostile(" + std::to_string(i) + ")");
      EXPECT_EQ(failure.at(0).Type(), LUA_TNIL) << failure.at(0).As<std::string>();
      // The player answers every alert with its retry button, as an unattended run does.
      if (UI_Alert* alert = testing::ShownAlert()) alert->m_btnLeft->FireClick();
    }
  }
  EXPECT_TRUE(log_.contains("boom")) << "the raising callback is logged";

  for (const auto& [name, text] : documents) EXPECT_EQ(readDoc(name), text) << name;
  for (const char* made : {"x", "copy", "moved", "stolen.txt", "abs.txt", "src/sub/inner/sub", "src/sub/sub"}) {
    EXPECT_FALSE(docExists(made)) << made;
  }
  EXPECT_EQ(FilesBelow(root_, root_ / "data"), outsideBefore) << "nothing written outside the document folder";

  // The restart the last call asked for follows it: a new Lua world enters the game again.
  enterTheGame();
  EXPECT_TRUE(Lua<bool>("entry.restarted and entry.leftover == nil"));
}

}  // namespace
}  // namespace ashen
