/*
 * Pairs each filter type with the sub-record its filter reads.
 */
#include "game/generation/ObstacleFilterFactory.h"

#include "game/generation/NumberObstacleFilter.h"
#include "game/generation/SimpleObstacleFilter.h"

std::unique_ptr<IObstacleFilter> ObstacleFilterFactory::CreateFilter(const ObstacleSetting& setting) {
  switch (setting.filterType) {
    case ObstacleSetting::FilterType::Number:
      return std::make_unique<NumberObstacleFilter>(setting.number);
    case ObstacleSetting::FilterType::Simple:
      return std::make_unique<SimpleObstacleFilter>(setting.simple);
  }
  // Reached by values outside the enumeration; ObstacleGenerator logs them and skips the item.
  return nullptr;
}
