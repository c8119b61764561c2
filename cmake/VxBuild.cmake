# Build helpers shared by every layer.
#
# vx_add_layer(NAME [OBJECT] DEPS ...) builds one layer from every .cpp below the
# current folder, so that adding a file never means editing a CMakeLists.txt.

if(VX_SANITIZE OR VX_SANITIZE_THREAD)
  # Line tables are all a sanitizer report needs; light optimisation keeps the suite quick
  # and the build folders a fraction of a full debug build.
  add_compile_options(-g1 -O1)
endif()
if(NOT VX_BUILD_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Debug info stays in a .dwo file beside each object instead of being copied into every
  # test program that links the whole library: build folders shrink several times over.
  add_compile_options(-gsplit-dwarf)
endif()
if(VX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VX_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(VX_BUILD_FUZZ)
  # Libraries carry coverage so the fuzz targets can steer; the targets add -fsanitize=fuzzer.
  # Every sanitizer report ends the run (a fuzz run that only logs undefined behaviour would
  # pass); the ignorelist names the few reports inside system headers that are not ours.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
    -fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/../fuzz/ubsan-ignorelist.txt -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for our own code only (generated protobuf code is compiled without them).
function(vx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

function(vx_add_layer name)
  cmake_parse_arguments(ARG "OBJECT" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_layer.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// The ${name} layer has no sources yet.\n")
    endif()
    set(sources ${stub})
  endif()
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vx_warnings(${name})
endfunction()
