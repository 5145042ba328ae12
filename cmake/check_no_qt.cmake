# Fails when a file in DIR includes a Qt header (<Q...>, <Qt...>, "Q...").
file(GLOB files ${DIR}/*.h ${DIR}/*.cpp)
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q|Qt)[A-Za-z]")
  if(lines)
    message(FATAL_ERROR "${f} includes Qt, but the engine must stay plain C++: ${lines}")
  endif()
endforeach()
