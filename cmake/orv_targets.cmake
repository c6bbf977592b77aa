# Build settings as targets that programs and modules link, instead of flags for all.

# The tree's src/, wherever the project that includes this file lies (the fuzz build is one of its own).
get_filename_component(ORV_SOURCE_TOP ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

# The warnings every target of the project compiles with; ORV_WERROR makes them errors.
add_library(orv_warnings INTERFACE)
target_compile_options(orv_warnings INTERFACE -Wall -Wextra -Wpedantic $<$<BOOL:${ORV_WERROR}>:-Werror>)

# AddressSanitizer and UndefinedBehaviorSanitizer when ORV_SANITIZE is on; nothing otherwise.
add_library(orv_sanitizers INTERFACE)
if(ORV_SANITIZE)
  target_compile_options(orv_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orv_sanitizers INTERFACE -fsanitize=address,undefined)
  # Compiled into every program of this build: the sanitizers' options and suppressions.
  set(ORV_SANITIZER_DEFAULTS ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
endif()

# orv_add_module(NAME name [FOLDER dir] SOURCES... DEPS... [PRIVATE_DEPS...]): a static
# library of one folder of src/ (the current one, or FOLDER, for a build that makes a
# module its own way). Its headers are reached as "<folder>/x.h" through an include root
# that holds only that folder (a link in the build tree), and that root is handed only to
# the module and to what links it. A module therefore cannot include a header of a module
# it does not name in DEPS: an upward include does not compile. PRIVATE_DEPS are linked
# but their headers stay the module's own: Qt behind the ui.
function(orv_add_module)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME;FOLDER" "SOURCES;DEPS;PRIVATE_DEPS")
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(RELATIVE_PATH folder ${ORV_SOURCE_TOP}/src ${ARG_FOLDER})
  set(root ${PROJECT_BINARY_DIR}/include/${ARG_NAME})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${ARG_FOLDER} ${root}/${folder} SYMBOLIC)
  list(TRANSFORM ARG_SOURCES PREPEND ${ARG_FOLDER}/)
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${root})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} orv_warnings orv_sanitizers)
endfunction()
