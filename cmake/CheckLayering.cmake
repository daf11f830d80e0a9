# The layering check, run as a test: every include points down the layers, and the workbook library stays free
# of windows and printers.
#   cmake -DSOURCE_DIR=<repo> -DWORKBOOK_LINKS=<libraries linked by tarnwick_workbook> -P CheckLayering.cmake
#
# Layers, lowest first: engine <- platform <- ui <- {listbarcoding, mailpieces} <- shell <- app, and
# engine <- workbook <- {listbarcoding, shell}. Each folder lists the folders its files may include from.
set(allowed_engine engine)
set(allowed_workbook workbook engine)
set(allowed_platform platform engine)
set(allowed_ui ui platform engine)
set(allowed_listbarcoding listbarcoding ui platform engine workbook)
set(allowed_mailpieces mailpieces ui platform engine)
set(allowed_shell shell listbarcoding mailpieces workbook ui platform engine)
set(allowed_app app shell listbarcoding mailpieces workbook ui platform engine)
set(layers engine workbook platform ui listbarcoding mailpieces shell app)

set(faults "")
foreach(folder ${layers})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" target_folder "${line}")
      list(FIND layers ${target_folder} known)
      list(FIND allowed_${folder} ${target_folder} permitted)
      if(known GREATER -1 AND permitted EQUAL -1)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        string(STRIP "${line}" line)
        list(JOIN allowed_${folder} ", " permitted_folders)
        list(APPEND faults "${shown}: ${line} (${folder}/ may include only from ${permitted_folders})")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(library ${WORKBOOK_LINKS})
  if(library MATCHES "Widgets|PrintSupport")
    list(APPEND faults "tarnwick_workbook links ${library}: the workbook library must not need windows or printers")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Layering faults:\n  ${text}")
endif()
message(STATUS "Layering: every include points down; the workbook library links no Widgets or PrintSupport")
