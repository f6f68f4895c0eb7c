# cmake -DFOLDER=<presets/library> -DOUTPUT=<file.cpp> -P EmbedLibrary.cmake
# Writes a C++ source defining LibraryDocuments::documents: every <Category>/<Name>.xml
# under FOLDER, sorted by path, as its relative path and its bytes.
file(GLOB_RECURSE documents RELATIVE "${FOLDER}" "${FOLDER}/*.xml")
list(SORT documents)
list(LENGTH documents count)

set(arrays "")
set(entries "")
set(index 0)
foreach(document IN LISTS documents)
    file(READ "${FOLDER}/${document}" hex HEX)
    file(SIZE "${FOLDER}/${document}" size)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
    string(APPEND arrays "const unsigned char document${index}[] = {\n${bytes}0x00 };\n")
    string(APPEND entries "    { \"${document}\", document${index}, ${size} },\n")
    math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${FOLDER} by EmbedLibrary.cmake.\n"
    "#include \"presets/LibraryDocuments.h\"\n\n"
    "namespace\n{\n${arrays}} // namespace\n\n"
    "namespace LibraryDocuments\n{\n"
    "const Document documents[] = {\n${entries}};\n"
    "const int count = ${count};\n"
    "} // namespace LibraryDocuments\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
