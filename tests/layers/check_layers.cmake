# Preprocesses one header of every layer with the include path layer LAYER is
# compiled with, and checks that it finds those of the layers below it and of
# itself, and no other: an include pointing up a layer does not build.
#   cmake -DLAYER=NAME -DCOMPILER=C++ -DINCLUDES="DIR|DIR..." -DWORK=DIR -P check_layers.cmake

# A header of each layer; of the backends three: the narrow interface, one of
# those the shell makes the backend with, and one of a backend itself.
set(headers
    platform/windef.h platform/kernel/runtime.h platform/gdi/gdi.h
    platform/backend/backend.h platform/backend/make_backend.h platform/backend/headless/png.h
    platform/user/user.h framework/application.h settings/profile.h drawing/palette.h
    clock/clock.h patterns/catalogue.h shell/apps.h)
# Which of them each layer sees, in that order (x seen, - not found).
set(platform_base "x - - - - - - - - - - - -")
set(kernel        "x x - - - - - - - - - - -")
set(gdi           "x x x - - - - - - - - - -")
set(backend       "x x x x x x - - - - - - -")
set(user          "x x x x - - x - - - - - -")
set(framework     "x x x x - - x x - - - - -")
set(settings      "x x x x - - x x x - - - -")
set(drawing       "x x x x - - x - - x - - -")
set(clock         "x x x x - - x - - x x - -")
set(patterns      "x x x x - - x - - x x x -")
set(shell         "x x x x x - x x x x x x x")

if(NOT DEFINED ${LAYER})
  message(FATAL_ERROR "no such layer: ${LAYER}")
endif()
string(REPLACE " " ";" expected "${${LAYER}}")
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(flags "")
foreach(dir ${include_dirs})
  list(APPEND flags -I${dir})
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

set(faults "")
foreach(header expect IN ZIP_LISTS headers expected)
  string(MAKE_C_IDENTIFIER ${header} probe)
  file(WRITE ${WORK}/${probe}.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -E ${flags} ${probe}.cpp -o ${probe}.i
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(expect STREQUAL "x" AND NOT result EQUAL 0)
    string(APPEND faults "${LAYER} should see ${header}, but:\n${errors}\n")
  elseif(expect STREQUAL "-" AND result EQUAL 0)
    string(APPEND faults "${LAYER} reaches ${header}, a layer above it or beside it\n")
  elseif(expect STREQUAL "-" AND NOT errors MATCHES "${header}.*(No such file|not found)")
    string(APPEND faults "${LAYER} fails on ${header} for another reason than a missing file:\n${errors}\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
