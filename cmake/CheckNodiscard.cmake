# The unused-result check, run as a test: no virtual function is [[nodiscard]].
#   cmake -DSOURCE_DIR=<repo> -P CheckNodiscard.cmake
#
# GCC does not warn when the result of a [[nodiscard]] virtual function is dropped in a call through a base class,
# so -Werror=unused-result would let such a call pass. A result that must be used therefore comes from a public
# non-virtual [[nodiscard]] function that calls a private virtual one (ListSource::beginRun and doBeginRun).
set(folders engine workbook platform ui listbarcoding mailpieces shell app tests bench)
set(attribute "(\\[\\[ *nodiscard[^]]*\\]\\]|Q_REQUIRED_RESULT)")
set(faults "")
foreach(folder ${folders})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER files EXCLUDE REGEX "^${SOURCE_DIR}/tests/data/")
  foreach(file ${files})
    file(READ ${file} text)
    if(NOT text MATCHES "nodiscard|Q_REQUIRED_RESULT")
      continue()
    endif()
    # Comments may speak of such functions.
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    # The attribute, then within the same declaration (before a ; { or }) the word virtual or override; or virtual
    # before the attribute.
    string(REGEX MATCHALL "${attribute}[^;{}]*[^A-Za-z0-9_](virtual|override)([ \t\r\n][^;{}]*|[;{])" found "${text}")
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])virtual[ \t\r\n][^;{}(]*${attribute}[^;{}]*" before "${text}")
    list(APPEND found ${before})
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    foreach(declaration ${found})
      string(REGEX REPLACE "[ \t\r\n]+" " " declaration "${declaration}")
      string(STRIP "${declaration}" declaration)
      list(APPEND faults "${shown}: ${declaration}")
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Virtual functions marked [[nodiscard]] (a dropped result of a call through a base class goes "
                      "unreported; make the [[nodiscard]] function non-virtual and let it call a private virtual "
                      "one):\n  ${text}")
endif()
message(STATUS "Unused results: no virtual function is marked [[nodiscard]]")
