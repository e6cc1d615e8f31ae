#include "engine/content/ContentLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/content/FieldReader.h"
#include "engine/content/ValueReader.h"

namespace engine {
namespace {

const std::vector<std::string> kFileKeys = {"$schema", "layers", "ignoreCollisions", "physics",
                                            "objects", "templates"};

// The layer names first, from every file, so that any file may use any layer.
void ReadLayers(const JsonDocument& doc, LayerTable& layers, ContentProblems& problems) {
  auto it = doc.Root().find("layers");
  if (it == doc.Root().end()) return;
  if (!it->is_object()) {
    problems.push_back(doc.Problem("/layers", "layers",
                                   "expected an object of layer names and numbers "
                                   "({\"Player\": 8}), " + ValueReader::Got(*it)));
    return;
  }
  for (auto layer = it->begin(); layer != it->end(); ++layer) {
    const std::string pointer = JsonDocument::Child("/layers", layer.key());
    const std::string path = "layers." + layer.key();
    std::string why;
    if (!layer.value().is_number_integer()) {
      problems.push_back(doc.Problem(pointer, path,
                                     "expected a layer number from 0 to 31, " +
                                         ValueReader::Got(layer.value())));
      continue;
    }
    const int64_t number = layer.value().get<int64_t>();
    if (number < 0 || number >= LayerTable::kCount) {
      problems.push_back(doc.Problem(pointer, path,
                                     "expected a layer number from 0 to 31, " +
                                         ValueReader::Got(layer.value())));
      continue;
    }
    if (!layers.SetName(static_cast<int>(number), layer.key(), why)) {
      problems.push_back(doc.Problem(pointer, path, why));
    }
  }
}

void ReadCollisions(const JsonDocument& doc, LayerTable& layers, ContentProblems& problems) {
  auto it = doc.Root().find("ignoreCollisions");
  if (it == doc.Root().end()) return;
  const std::string expected = "expected a list of layer pairs ([[\"Casualty\", \"Casualty\"]])";
  if (!it->is_array()) {
    problems.push_back(doc.Problem("/ignoreCollisions", "ignoreCollisions",
                                   expected + ", " + ValueReader::Got(*it)));
    return;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& pair = (*it)[i];
    const std::string pointer = JsonDocument::Child("/ignoreCollisions", i);
    const std::string path = "ignoreCollisions[" + std::to_string(i) + "]";
    if (!pair.is_array() || pair.size() != 2) {
      problems.push_back(doc.Problem(pointer, path,
                                     "expected two layer names, " + ValueReader::Got(pair)));
      continue;
    }
    int a = 0;
    int b = 0;
    std::string why;
    if (!ValueReader::Layer(pair[0], layers, a, why) || !ValueReader::Layer(pair[1], layers, b, why)) {
      problems.push_back(doc.Problem(pointer, path, why));
      continue;
    }
    layers.SetCollides(a, b, false);
  }
}

// The scene's physics settings, from the one file that gives them. A value out of its range
// is a problem and keeps its default, as a field with a problem does.
void ReadPhysics(const JsonDocument& doc, const LayerTable& layers, const JsonDocument*& declaredIn,
                 PhysicsSettings& out, ContentProblems& problems) {
  auto it = doc.Root().find("physics");
  if (it == doc.Root().end()) return;
  if (declaredIn) {
    problems.push_back(doc.Problem("/physics", "physics",
                                   "the physics settings are given in " + declaredIn->DisplayName() +
                                       " already; give them in one file"));
    return;
  }
  declaredIn = &doc;
  if (!it->is_object()) {
    problems.push_back(doc.Problem("/physics", "physics",
                                   "expected an object of settings ({\"substeps\": 2}), " +
                                       ValueReader::Got(*it)));
    return;
  }
  const FieldReader::Resolver none = [](std::string_view, std::string&) -> Object* { return nullptr; };
  const FieldReader::Context context{doc, layers, none, problems};
  PhysicsSettings settings;
  FieldReader(context, *it, "/physics", "physics").Read(settings);
  const PhysicsSettings defaults;
  for (const PhysicsSettings::Problem& problem : settings.Check()) {
    problems.push_back(doc.Problem(JsonDocument::Child("/physics", problem.field),
                                   "physics." + std::string(problem.field), problem.why));
    if (problem.field == "gravity") settings.gravity = defaults.gravity;
    if (problem.field == "defaultMaxDepenetrationVelocity") {
      settings.defaultMaxDepenetrationVelocity = defaults.defaultMaxDepenetrationVelocity;
    }
    if (problem.field == "substeps") settings.substeps = defaults.substeps;
    if (problem.field == "solverIterations") settings.solverIterations = defaults.solverIterations;
  }
  out = settings;
}

}  // namespace

std::string ContentLoader::DisplayName(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  const std::filesystem::path cwd = std::filesystem::current_path(error);
  if (!error) {
    const std::filesystem::path relative = absolute.lexically_relative(cwd);
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  }
  return file.lexically_normal().generic_string();
}

ContentLoader::Result ContentLoader::Assemble(std::vector<std::unique_ptr<JsonDocument>> documents,
                                              std::vector<std::string> unread,
                                              ContentProblems problems) {
  auto content = std::make_shared<Content>();
  content->_unread = std::move(unread);
  for (const auto& doc : documents) {
    const Json& root = doc->Root();
    if (!root.is_object()) {
      problems.push_back(doc->Problem("", "",
                                      "a content file holds one JSON object ({\"objects\": [...], "
                                      "\"templates\": [...]}), " + ValueReader::Got(root)));
      continue;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (std::find(kFileKeys.begin(), kFileKeys.end(), it.key()) == kFileKeys.end()) {
        problems.push_back(doc->Problem(JsonDocument::Child("", it.key()), it.key(),
                                        ValueReader::UnknownKey("key", it.key(), kFileKeys)));
      }
    }
    ReadLayers(*doc, content->_layers, problems);
  }
  const JsonDocument* physicsIn = nullptr;
  for (const auto& doc : documents) {
    if (!doc->Root().is_object()) continue;
    ReadCollisions(*doc, content->_layers, problems);
    ReadPhysics(*doc, content->_layers, physicsIn, content->_physics, problems);
  }
  std::erase_if(documents, [](const auto& doc) { return !doc->Root().is_object(); });
  content->_documents = std::move(documents);
  return {std::move(content), std::move(problems)};
}

ContentLoader::Result ContentLoader::LoadTexts(
    const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::unique_ptr<JsonDocument>> documents;
  std::vector<std::string> unread;
  ContentProblems problems;
  for (const auto& [name, text] : files) {
    if (auto doc = JsonDocument::Parse(text, name, problems)) documents.push_back(std::move(doc));
    else unread.push_back(name);
  }
  return Assemble(std::move(documents), std::move(unread), std::move(problems));
}

ContentLoader::Result ContentLoader::LoadFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().extension() == ".json" && it->is_regular_file(error)) files.push_back(it->path());
  }
  if (error) {
    return {nullptr, {{ContentLoader::DisplayName(folder), 0, 0, "",
                       "cannot read the content folder: " + error.message()}}};
  }
  std::sort(files.begin(), files.end());
  ContentProblems problems;
  if (files.empty()) {
    problems.push_back({ContentLoader::DisplayName(folder), 0, 0, "", "the content folder holds no .json file"});
  }
  std::vector<std::unique_ptr<JsonDocument>> documents;
  std::vector<std::string> unread;
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
      problems.push_back({ContentLoader::DisplayName(file), 0, 0, "", "cannot read the file"});
      unread.push_back(ContentLoader::DisplayName(file));
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (auto doc = JsonDocument::Parse(text.str(), ContentLoader::DisplayName(file), problems)) {
      documents.push_back(std::move(doc));
    } else {
      unread.push_back(ContentLoader::DisplayName(file));
    }
  }
  return Assemble(std::move(documents), std::move(unread), std::move(problems));
}

}  // namespace engine
