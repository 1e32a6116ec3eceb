# ac_pack_bundles(<target> SOURCE <folder holding Assets/BundleResources> OUTPUT <folder>
#                 [PLATFORM <name>])
# A build step that packs the source tree's bundles into <OUTPUT>/Bundles/<PLATFORM>/ with
# ashen-pack-bundles (tools/packer), again whenever a source file or the packer changes.
# PLATFORM defaults to Android.
function(ac_pack_bundles target)
  cmake_parse_arguments(ARG "" "SOURCE;OUTPUT;PLATFORM" "" ${ARGN})
  if(NOT ARG_SOURCE OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "ac_pack_bundles(${target}) needs SOURCE and OUTPUT")
  endif()
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM Android)
  endif()
  get_filename_component(source "${ARG_SOURCE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${source}/Assets/BundleResources/*")
  set(stamp "${output}/${target}.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ashen-pack-bundles --source "${source}" --output "${output}" --platform "${ARG_PLATFORM}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ashen-pack-bundles ${inputs}
    COMMENT "Packing the bundles of ${source}"
    VERBATIM)
  add_custom_target(${target} DEPENDS "${stamp}")
endfunction()
