#!/usr/bin/env python3
"""Writes the default game's levels (the level list of content/levels.json; the controller's
other fields are kept) from one description: each level's name, track length and seed, and
what stands on each of its track pieces, from the beats below.

The first level teaches: few hazards, one of each kind, out of the way or helping, and the
casualties in the runner's way down the middle. Every later level draws its beats from its
own seed, harder ones more often as the levels go on: more hazards (two or three a piece at
the end), tighter gaps (walls of barriers and water with one way through, casualties right
in front of water and beside barriers), more of the casualties on the far lanes, bigger
crowds, and longer tracks. A runner that keeps to the middle hits what stands there and
leaves most casualties lying; one that steers saves most of them.

Edit this script and run it (python3 scripts/content/levels.py) rather than the file it
writes; `stretcher-run check` then validates the result and `stretcher-run autoplay` plays
every level."""

import json
import pathlib
import random

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

# Name, track pieces and seed, in play order. Pieces are 7 m or 14 m of track each.
LEVELS = [
    ("Warm-up", 6, 101),
    ("First Call", 9, 206),
    ("Side Streets", 12, 301),
    ("Rush Hour", 15, 403),
    ("Night Shift", 21, 503),
    ("Crossroads", 23, 603),
    ("Long Haul", 26, 705),
    ("Storm Drain", 30, 801),
    ("Gridlock", 35, 907),
    ("Last Stand", 46, 1006),
]

LANES = ["Left", "Center", "Right"]
SIDES = ["Left", "Right"]

# The templates, by what they do to the runner. Widths are what the placement pulls a
# side-lane object toward the middle by (half of it); 0 keeps it on its lane's marker.
HIT_BACK = "hazard.hitBack"      # a barrier that knocks the runner back
SPEED_UP = "hazard.speedUp"      # a gate that speeds it up
WATER = "hazard.switchToSky"     # a pool that throws the whole stack into the sky
PILLAR = "obstacle.pillar"
CRATES = "obstacle.crates"
BOARD = "obstacle.barrier"  # a solid board, two wide
# Counted groups: their templates, when the content has them (see FLOORS below).
WALKING_FLOOR = "floor.walking"
SPEED_FLOOR = "floor.speedUp"

KINDS = ["sitting", "lying", "walking"]


def simple(obj, index, lane, wide=0.0, dx=0.0, dz=0.0):
    setting = {"index": index, "postion": lane, "wide": wide}
    if dx or dz:
        setting["offset"] = [round(dx, 2), 0, round(dz, 2)]
    return {"obj": obj, "setting": {"filterType": "Simple", "simple": setting}}


def counted(obj, index, lane, count, distance, wide=0.0, dz=0.0):
    setting = {"index": index, "postion": lane, "wide": wide, "count": count, "distance": distance}
    if dz:
        setting["offset"] = [0, 0, round(dz, 2)]
    return {"obj": obj, "setting": {"filterType": "Number", "number": setting}}


class Level:
    def __init__(self, index, rand):
        self.index = index
        self.rand = rand
        self.items = []
        self.people = 0

    def casualty(self, piece, lane, dz=0.0, kind=None):
        kind = kind or KINDS[self.people % len(KINDS)]
        self.people += 1
        look = self.rand.randrange(3) + 1
        dx = self.rand.uniform(-0.3, 0.3)
        self.items.append(simple(f"casualty.{kind}.{look}", piece, lane, 0.6, dx, dz))

    def put(self, obj, piece, lane, wide=0.0, dz=0.0):
        self.items.append(simple(obj, piece, lane, wide, 0.0, dz))


# The beats: what one track piece holds. `d` is the level's difficulty, 0 to 1.

def beat_open(lv, k, d):
    # Casualties in a row on one lane, the far lanes more often as the levels go on.
    lane = lv.rand.choice(SIDES) if lv.rand.random() < 0.3 + 0.6 * d else "Center"
    for dz in ([-1.5, 1.5] if d > 0.3 else [0.0]):
        lv.casualty(k, lane, dz)


def beat_barrier(lv, k, d):
    # Barriers that knock the runner back, leaving one lane; a casualty waits in the way
    # through, or, when harder, just beside a barrier.
    way = lv.rand.choice(LANES)
    shut = [lane for lane in LANES if lane != way]
    for lane in (shut if d >= 0.35 else shut[:1]):
        lv.put(HIT_BACK, k, lane, 0.0 if d > 0.6 else 1.6)
    lv.casualty(k, way, -2.0 if d < 0.6 else -0.5)


def beat_gate(lv, k, d):
    # A gate that speeds the runner on, a casualty before it on the same lane; when harder,
    # a barrier beside it.
    lane = lv.rand.choice(LANES)
    lv.put(SPEED_UP, k, lane, 1.6, 1.0)
    lv.casualty(k, lane, -2.0)
    if d > 0.4:
        lv.put(HIT_BACK, k, lv.rand.choice([x for x in LANES if x != lane]), 1.6, 1.0)


def beat_water(lv, k, d):
    # A pool on a lane with a casualty in front of it, closer as the levels go on, so that
    # the runner must swerve the moment it has caught it; when harder, a second pool.
    lane = lv.rand.choice(LANES)
    lv.put(WATER, k, lane, 2.0, 1.5)
    lv.casualty(k, lane, 1.5 - (4.5 - 2.5 * d))
    if d > 0.5:
        other = lv.rand.choice([x for x in LANES if x != lane])
        lv.put(WATER, k, other, 2.0, 1.5)


def beat_pillar(lv, k, d):
    # Something solid in the way, casualties on both sides of it.
    lane = lv.rand.choice(LANES)
    lv.put(lv.rand.choice([PILLAR, CRATES, BOARD]), k, lane, 0.8)
    for other in [x for x in LANES if x != lane][: 1 if d < 0.5 else 2]:
        lv.casualty(k, other, lv.rand.uniform(-1.5, 1.5))


def beat_pinch(lv, k, d):
    # A wall of a barrier and a pool with one way through, a casualty in it and another
    # beside the pool.
    way, water, barrier = lv.rand.sample(LANES, 3)
    lv.put(WATER, k, water, 0.0, 0.5)
    lv.put(HIT_BACK, k, barrier, 0.0, 0.5)
    lv.casualty(k, way, -1.0)
    lv.casualty(k, water, -3.0)


def beat_walking_floor(lv, k, d):
    lane = lv.rand.choice(LANES)
    lv.items.append(counted(WALKING_FLOOR, k, lane, 3 + round(5 * d), 2.0))
    lv.people += 3 + round(5 * d)


def beat_speed_floor(lv, k, d):
    lane = lv.rand.choice(LANES)
    lv.items.append(counted(SPEED_FLOOR, k, lane, 2 + round(2 * d), 1.5))
    lv.casualty(k, lv.rand.choice([x for x in LANES if x != lane]), 1.0)


BEATS = {
    "open": (beat_open, lambda d: 3.0 - 2.0 * d),
    "barrier": (beat_barrier, lambda d: 1.0 + d),
    "gate": (beat_gate, lambda d: 0.8),
    "water": (beat_water, lambda d: 0.8 + d),
    "pillar": (beat_pillar, lambda d: 1.0),
    "pinch": (beat_pinch, lambda d: 2.0 * d),
}
# Every level has one of each of these.
REQUIRED = ["barrier", "gate", "water"]


def template_ids():
    ids = set()
    for path in CONTENT.glob("*.json"):
        for template in json.loads(path.read_text()).get("templates", []):
            ids.add(template.get("id"))
    return ids


def teaching_level(floors):
    """The first level: one of each hazard, out of the way or helping, and the casualties
    down the middle where the runner already runs."""
    lv = Level(0, random.Random(LEVELS[0][2]))
    lv.casualty(1, "Center", -1.0, "sitting")
    lv.put(SPEED_UP, 1, "Center", 1.6, 2.0)
    lv.casualty(2, "Center", 0.0, "lying")
    lv.put(HIT_BACK, 2, "Right", 1.6, 1.5)
    if WALKING_FLOOR in floors:
        lv.items.append(counted(WALKING_FLOOR, 3, "Center", 3, 2.0))
    else:
        lv.casualty(3, "Center", 0.0, "walking")
    lv.put(WATER, 4, "Left", 0.0, 1.0)
    lv.casualty(4, "Center", -1.0, "sitting")
    if SPEED_FLOOR in floors:
        lv.items.append(counted(SPEED_FLOOR, 5, "Center", 2, 1.5))
    lv.casualty(5, "Right", 0.5, "lying")
    return lv


def drawn_level(index, length, seed, floors):
    d = index / (len(LEVELS) - 1)
    lv = Level(index, random.Random(seed))
    pieces = list(range(1, length))
    names = list(BEATS)
    required = list(REQUIRED)
    if WALKING_FLOOR in floors:
        BEATS.setdefault("walking floor", (beat_walking_floor, lambda d: 0.6 + 0.6 * d))
        required.append("walking floor")
    if SPEED_FLOOR in floors:
        BEATS.setdefault("speed floor", (beat_speed_floor, lambda d: 0.6))
        required.append("speed floor")
    names = list(BEATS)
    chosen = required + lv.rand.choices(names, [BEATS[n][1](d) for n in names], k=len(pieces) - len(required))
    lv.rand.shuffle(chosen)
    for k, name in zip(pieces, chosen):
        BEATS[name][0](lv, k, d)
    return lv


def main():
    floors = template_ids() & {WALKING_FLOOR, SPEED_FLOOR}
    path = CONTENT / "levels.json"
    doc = json.loads(path.read_text())
    fields = next(c for o in doc["objects"] for c in o["components"] if c["type"] == "LevelController")["fields"]
    out = []
    for index, (name, length, seed) in enumerate(LEVELS):
        lv = teaching_level(floors) if index == 0 else drawn_level(index, length, seed, floors)
        out.append({"levelname": name, "obstacleSetting": lv.items, "map": {"length": length, "seed": seed}})
    fields["levelList"] = out
    path.write_text(json.dumps(doc, indent=2) + "\n")


if __name__ == "__main__":
    main()
