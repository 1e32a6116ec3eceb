#include "hotupdate/present_file_index.h"

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "platform/codec/bytes.h"
#include "platform/codec/crc32.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {
namespace {

constexpr std::string_view kHeader = "ashen-startup-index 1\n";
constexpr std::string_view kTrailer = "end\t";
// A file changed again within the file system's time resolution of its last change keeps its
// time: one whose time is this close to the present is hashed at every check until it settles.
constexpr std::chrono::seconds kSettleTime{2};

struct FileStat {
  std::uint64_t size;
  std::int64_t modifiedNs;
  std::uint64_t inode;
};

std::optional<FileStat> StatOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileStat{static_cast<std::uint64_t>(status.st_size),
                  static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                  static_cast<std::uint64_t>(status.st_ino)};
}

bool Settled(const FileStat& stat) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::nanoseconds(stat.modifiedNs) + kSettleTime < now;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    const std::size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) return fields;
    at = tab + 1;
  }
}

std::string Crc32Text(std::string_view text) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", codec::ComputeCrc32(codec::AsBytes(text)));
  return hex;
}

// A name that would break the line format is hashed at every check instead.
bool Indexable(const std::string& name) { return name.find_first_of("\t\n") == std::string::npos; }

}  // namespace

PresentFileIndex PresentFileIndex::Load() {
  PresentFileIndex index;
  const std::string path = ResourceModule::DocumentPath() + kFileName;
  if (!StatOf(path)) return index;
  if (!index.Parse(Util::GetFileText(path))) {
    Log::Warning("The startup index {0} is damaged: every present file is hashed and the index rebuilt", path);
    index = {};
    index.changed_ = true;
  }
  return index;
}

std::string PresentFileIndex::Md5(const std::string& relative) {
  const std::string path = ResourceModule::DocumentPath() + relative;
  const std::optional<FileStat> stat = StatOf(path);
  const auto known = entries_.find(relative);
  if (stat && known != entries_.end() && known->second.size == stat->size &&
      known->second.modifiedNs == stat->modifiedNs && known->second.inode == stat->inode) {
    return known->second.md5;
  }
  ++hashed_;
  std::string md5 = Util::md5file(path);
  if (stat && !md5.empty() && Settled(*stat) && Indexable(relative)) {
    entries_[relative] = {stat->size, stat->modifiedNs, stat->inode, md5};
    changed_ = true;
  } else if (known != entries_.end()) {
    entries_.erase(known);
    changed_ = true;
  }
  return md5;
}

void PresentFileIndex::Save() const {
  if (!changed_) return;
  const std::string path = ResourceModule::DocumentPath() + kFileName;
  const std::string text = Text();
  if (const std::error_code error = ResourceModule::DocumentFiles().WriteWhole(path, std::as_bytes(std::span(text)))) {
    Log::Warning("The startup index {0} was not written: {1}", path, error.message());
  }
}

bool PresentFileIndex::Parse(const std::string& text) {
  const std::size_t trailer = text.rfind(kTrailer);
  if (!text.starts_with(kHeader) || trailer == std::string::npos || !text.ends_with('\n')) return false;
  const std::string_view all(text);
  if (all.substr(trailer + kTrailer.size(), all.size() - trailer - kTrailer.size() - 1) !=
      Crc32Text(all.substr(0, trailer))) {
    return false;
  }
  std::unordered_map<std::string, Entry> entries;
  std::string_view body = all.substr(kHeader.size(), trailer - kHeader.size());
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    if (end == std::string_view::npos) return false;
    const std::vector<std::string_view> fields = Fields(body.substr(0, end));
    body.remove_prefix(end + 1);
    Entry entry;
    if (fields.size() != 5 || fields[0].empty() || !ReadNumber(fields[1], entry.size) ||
        !ReadNumber(fields[2], entry.modifiedNs) || !ReadNumber(fields[3], entry.inode) || fields[4].size() != 32) {
      return false;
    }
    entry.md5 = fields[4];
    entries.emplace(std::string(fields[0]), std::move(entry));
  }
  entries_ = std::move(entries);
  return true;
}

std::string PresentFileIndex::Text() const {
  std::string text(kHeader);
  for (const auto& [name, entry] : entries_) {
    text += name + '\t' + std::to_string(entry.size) + '\t' + std::to_string(entry.modifiedNs) + '\t' +
            std::to_string(entry.inode) + '\t' + entry.md5 + '\n';
  }
  text += std::string(kTrailer) + Crc32Text(text) + '\n';
  return text;
}

}  // namespace ashen
