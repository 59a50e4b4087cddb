# Writes the linker's dynamic list for the script tool: the names the physics module takes from the
# program that opens it, so that the tool exports those alone. Exporting every symbol made the loader's
# tables (dynamic symbols, their names and hash) some seven hundred KiB that each start read through
# while binding the C library's own symbols.
#   cmake -DNM=nm -DMODULE=module.so -DLIBRARIES="a.so;b.so" -DOUT=list -P module_imports.cmake
# LIBRARIES are the module's own shared libraries: what they define is never the program's to give.
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE} OUTPUT_VARIABLE undefined
                COMMAND_ERROR_IS_FATAL ANY)
set(theirs)
foreach(library ${LIBRARIES})
  execute_process(COMMAND ${NM} -D --defined-only ${library} OUTPUT_VARIABLE defined COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^ \n]+\n" names "${defined}")
  list(APPEND theirs ${names})
endforeach()
list(TRANSFORM theirs STRIP)
list(TRANSFORM theirs REPLACE "@.*" "")
string(REGEX MATCHALL "[^ \n]+\n" imports "${undefined}")
list(TRANSFORM imports STRIP)
# A versioned name is bound by its version to a system library, which a program's own copy (the C++
# runtime linked in) answers as well; the version is not part of the name the program exports.
list(TRANSFORM imports REPLACE "@.*" "")
# The toolchain's optional hooks, which no program defines.
list(FILTER imports EXCLUDE REGEX "^(_ITM_.*|__gmon_start__)$")
list(REMOVE_ITEM imports ${theirs})
list(REMOVE_DUPLICATES imports)
list(SORT imports)
set(text "{\n")
foreach(name ${imports})
  string(APPEND text "  \"${name}\";\n")
endforeach()
string(APPEND text "};\n")
# Rewritten only when it changes, so that the tool is linked again only then.
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
