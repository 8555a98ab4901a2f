# cmake -DINPUT=icon.png -DOUTPUT=window_icon_png.cpp -P EmbedWindowIcon.cmake
# Writes the PNG's bytes as the array that host/shell/window_icon_png.h declares.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line keeps the generated file readable in a diff or an error message.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp "// Generated from data/icons/leafmere.svg by cmake/Icons.cmake. Do not edit.
#include \"shell/window_icon_png.h\"

namespace leafmere {

const unsigned char kWindowIconPng[] = {
    ${bytes}
};
const std::size_t kWindowIconPngSize = ${size};

}  // namespace leafmere
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
