// What the launch check knows of the files already in the document folder: for each, its size,
// modification time, inode and the MD5 it had when last hashed. A file whose size, time and inode
// still match is taken at its recorded MD5 instead of being read again, so that a launch with
// nothing to update hashes only what changed since the last one.
//
// Kept in the document folder as "startup_index", a text file written whole through the document
// files:
//   ashen-startup-index 1
//   <name> TAB <size> TAB <modification time, ns since the epoch> TAB <inode> TAB <md5>   (per file)
//   end TAB <CRC-32 of every byte before this line, 8 hex digits>
// An index that does not read exactly so is damaged: it is dropped and rebuilt by hashing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ashen {

class PresentFileIndex {
 public:
  static constexpr const char* kFileName = "startup_index";

  // The index of the document folder; empty when there is none or it is damaged (logged).
  static PresentFileIndex Load();

  // The MD5 text of the document file `relative`: the recorded one when the file's size, time
  // and inode match it, else the file is hashed and recorded. Empty when it cannot be read.
  std::string Md5(const std::string& relative);
  // Writes the index back when it changed; a failed write is logged and the next launch hashes
  // again.
  void Save() const;

  // How many files Md5 has read and hashed so far.
  std::size_t hashedFiles() const { return hashed_; }

  // Parses an index's text; false when it is damaged.
  bool Parse(const std::string& text);
  std::string Text() const;

 private:
  struct Entry {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t inode = 0;
    std::string md5;
  };

  std::unordered_map<std::string, Entry> entries_;
  std::size_t hashed_ = 0;
  bool changed_ = false;
};

}  // namespace ashen
