/*
 * Keeps a map from the address of a built object to the place in the content that made it, and
 * turns a field pointer below that object into a problem with file, line and readable path. Add
 * has to run before ProblemAt can place an object; one without an entry is reported with no line.
 */
#include "engine/content/ContentOrigins.h"

#include <cctype>

namespace engine {

void ContentOrigins::Add(const Object& object, Origin origin) {
  _origins[&object] = std::move(origin);
}

const ContentOrigins::Origin* ContentOrigins::Find(const Object& object) const {
  auto it = _origins.find(&object);
  return it == _origins.end() ? nullptr : &it->second;
}

ContentProblem ContentOrigins::ProblemAt(const Object& object, std::string_view field,
                                         std::string message) const {
  const Origin* origin = Find(object);
  if (!origin || !origin->document) return {"(not from content)", 0, 0, "", std::move(message)};
  // Field pointers hold field names and list indices; indices read as [n].
  std::string path = origin->path;
  // With "/levelList/3", the first pass cuts "levelList" and adds ".levelList", the second cuts
  // "3" and adds "[3]". An empty field adds nothing.
  size_t at = 0;
  while (at < field.size()) {
    const size_t next = field.find('/', at + 1);
    const std::string_view segment =
        field.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    const bool index = !segment.empty() && std::isdigit(static_cast<unsigned char>(segment[0]));
    path += index ? "[" + std::string(segment) + "]" : "." + std::string(segment);
    at = next == std::string_view::npos ? field.size() : next;
  }
  return origin->document->Problem(origin->pointer + std::string(field), std::move(path),
                                   std::move(message));
}

}  // namespace engine
