# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<symbol> -P EmbedAsset.cmake
# Writes a C++ source defining Assets::<symbol> (the file's bytes) and <symbol>Size.
file(READ "${INPUT}" hex HEX)
file(SIZE "${INPUT}" size)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT} by EmbedAsset.cmake.\n"
    "#include \"resources/Assets.h\"\n\n"
    "namespace Assets\n{\n"
    "alignas(8) const unsigned char ${NAME}[] = {\n${bytes}0x00 };\n"
    "const int ${NAME}Size = ${size};\n"
    "} // namespace Assets\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
