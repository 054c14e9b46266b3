// The browser runtime (one ES module and one style sheet), built into the program and served
// at fixed addresses that carry a content hash, so browsers may cache them for long.
#pragma once

#include <string_view>

namespace web {

struct RuntimeAsset {
  std::string_view path;  // without the version query
  std::string_view contentType;
  std::string_view body;
};

// The asset served at `path` (query string removed); nullptr when there is none.
const RuntimeAsset* findRuntimeAsset(std::string_view path);
// The addresses pages link, with the version query.
std::string_view runtimeScriptUrl();
std::string_view runtimeStyleUrl();

}  // namespace web
