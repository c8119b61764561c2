# Compiles NoteTypes.cxx once per case with -fsyntax-only: case 0 must compile, each other
# case must fail with the typed helpers' own message (not some unrelated error).
# Variables: CXX (the compiler), SOURCE (NoteTypes.cxx), INCLUDE (the game folder).
set(argument "the argument's type is not the one this notification is declared with")
set(callback "the callback's parameter is not the type this notification is declared with")
set(none "this notification takes no argument")
set(cases
  "1|${argument}" "2|${callback}" "3|${callback}" "4|${callback}" "5|${none}" "6|${none}"
  "7|this notification takes a text" "8|${callback}" "9|${argument}" "10|${callback}"
  "11|${callback}")

function(compile number out_result out_errors)
  execute_process(
    COMMAND ${CXX} -std=c++17 -fsyntax-only -I${INCLUDE} -DCASE=${number} ${SOURCE}
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_errors} "${errors}" PARENT_SCOPE)
endfunction()

compile(0 result errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the well-typed uses do not compile:\n${errors}")
endif()
set(failures "")
foreach(entry ${cases})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 number)
  list(GET parts 1 expected)
  compile(${number} result errors)
  if(result EQUAL 0)
    string(APPEND failures "case ${number} compiled\n")
  else()
    string(FIND "${errors}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "case ${number} failed without \"${expected}\":\n${errors}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
list(LENGTH cases count)
message(STATUS "case 0 compiles; ${count} wrongly typed cases are refused")
