# cmake -DINPUT=<file> -DOUTPUT=<cpp> -DFUNCTION=<name> -P EmbedText.cmake
# Writes a C++ file whose function returns the input file's bytes, so a program carries the
# authored file it was built with and never depends on finding it at run time.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT} by EmbedText.cmake; edit the source file instead.
#include <string_view>
namespace vex {
namespace {
constexpr char kBytes[] = {${bytes} '\\0'};
}
std::string_view ${FUNCTION}() { return std::string_view(kBytes, ${size}); }
}  // namespace vex
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
