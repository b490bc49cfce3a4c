file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR len "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include <string>\n#include <string_view>\n"
  "namespace tapkit { void RegisterResource(std::string, std::string_view, std::string); }\n"
  "namespace {\nconst char data[] = {\n${bytes} '\\0'};\n"
  "struct Registrar { Registrar() { tapkit::RegisterResource(\"${NAME}\", std::string_view(data, ${len}), \"${TYPE}\"); } } registrar;\n}\n")
