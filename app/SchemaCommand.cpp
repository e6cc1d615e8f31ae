#include <cstdio>

#include "app/Commands.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/ContentSchema.h"
#include "game/GameTypes.h"

// The schema comes from the registry; the content folder only adds its layer names, so
// that an editor completes them too. A folder that does not load gives the schema without.
int RunSchema(const AppOptions& options) {
  const engine::ContentLoader::Result loaded = engine::ContentLoader::LoadFolder(options.contentDir);
  const engine::LayerTable* layers = loaded.content ? &loaded.content->Layers() : nullptr;
  const engine::Json schema = engine::ContentSchema::Generate(GameTypes::Registry(), layers);
  std::printf("%s\n", schema.dump(2).c_str());
  return kExitDone;
}
