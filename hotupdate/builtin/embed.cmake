# Writes OUTPUT, a C++ source holding each file of FILES as a built-in resource named by the
# file's name without its extension. Run with cmake -P at build time, so an edited resource is
# embedded again without a new configuration.
#   cmake -DOUTPUT=out.cpp "-DFILES=a.json;b.json" -P embed.cmake
set(source "// Generated from hotupdate/builtin/ at build time; edit the resources there.\n")
string(APPEND source "#include \"hotupdate/builtin_resources.h\"\n\nnamespace ashen {\nnamespace {\n\n")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME_WE)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND source "constexpr char kResource${index}[] = {${bytes}};\n")
  string(APPEND entries "    {\"${name}\", std::string_view(kResource${index}, sizeof kResource${index})},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND source "\n}  // namespace\n\n")
string(APPEND source "std::span<const BuiltinResources::Entry> BuiltinResources::Entries() {\n")
string(APPEND source "  static constexpr Entry kEntries[] = {\n${entries}  };\n  return kEntries;\n}\n\n}  // namespace ashen\n")
file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
