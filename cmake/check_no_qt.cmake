# Fails when a file below DIR includes a Qt header (<Q...>, <Qt...>, "Q...") or one of the Qt
# side's own ("qt/..."): the engine and the platform services stay plain C++.
file(GLOB_RECURSE files ${DIR}/*.h ${DIR}/*.cpp)
foreach(f IN LISTS files)
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*([<\"](Q|Qt)[A-Za-z]|\"qt/)")
  if(lines)
    message(FATAL_ERROR "${f} includes Qt, but it must stay plain C++: ${lines}")
  endif()
endforeach()
