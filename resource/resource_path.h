// ResourcePath: one relative content path, with where it lives in the two roots of
// ResourceModule and its content from either. Absent files read as none.
#pragma once

#include <optional>
#include <string>

namespace ashen {

class ResourcePath {
 public:
  explicit ResourcePath(std::string relativePath) : RelativePath(std::move(relativePath)) {}

  // Where the file would be, without looking.
  std::string UnsafePathInApp() const;
  std::string UnsafePathInDocument() const;

  // Where the file is. From a package the in-app path is the relative path itself, for the
  // packed-asset reader.
  std::optional<std::string> PathInApp() const;
  std::optional<std::string> PathInDocument() const;
  // The document copy when there is one, else the in-app copy.
  std::optional<std::string> CurrentPath() const;

  std::optional<std::string> DocumentContent() const;
  std::optional<std::string> InAppContent() const;
  // As above, with the bytes gzip-decompressed first; none when they are not gzip.
  std::optional<std::string> DocumentUnzipContent() const;
  std::optional<std::string> InAppUnzipContent() const;
  // 32 lower-case hexadecimal digits of the document file's MD5. Main thread (Util::md5file).
  std::optional<std::string> DocumentMD5() const;

  // Each gives none for no path or an unreadable file.
  static std::optional<std::string> GetFileContent(const std::optional<std::string>& fullPath);
  static std::optional<std::string> GetUnzipFileContent(const std::optional<std::string>& fullPath);
  static std::optional<std::string> GetFileMD5(const std::optional<std::string>& fullPath);

  std::string RelativePath;

 private:
  std::optional<std::string> inAppText(bool unzip) const;
};

}  // namespace ashen
