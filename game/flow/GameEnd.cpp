/*
 * Ends the running game when an object on a matching layer enters the trigger.
 */
#include "game/flow/GameEnd.h"

#include "engine/physics/Collider.h"
#include "engine/scene/FieldVisitor.h"
#include "game/common/Common.h"
#include "game/flow/MapManager.h"

void GameEnd::Fields(engine::FieldVisitor& v) { v("player", player); }

void GameEnd::OnEnter(engine::GameObject& other) {
  if (!Helper::Common::CompareLayer(other.Layer(), player.bits)) return;
  MapManager* holder = MapManager::instance(scene());
  // MapManager::GameEnd clears `running`, so a second entry stops here.
  if (!holder || !holder->running) return;
  holder->GameEnd();
}

void GameEnd::OnTriggerEnter(engine::Collider& other) { OnEnter(other.gameObject()); }
