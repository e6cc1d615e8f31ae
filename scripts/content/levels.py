#!/usr/bin/env python3
"""Writes the default game's levels (the level list of content/levels.json; the controller's
other fields are kept) from one description: each level's name, track length and seed, and
what stands on each of its track pieces, from the beats below.

The first level teaches: few hazards, one of each kind, out of the way or helping, and the
casualties in the runner's way down the middle. Every later level draws its beats from its
own seed, harder ones more often as the levels go on: more hazards, tighter gaps (walls of
barriers and water across the track with one way through, narrower each level),
casualties in front of the walls beside the way through rather than in it, more of them on
the far lanes, bigger crowds, and longer tracks. A runner that keeps to the middle runs into
what stands there and leaves most casualties lying; one that steers saves most of them.

Everything is placed by its sideways place: on the centre lane's marker of its piece with
an offset, so that the gaps are exact. The track is 7 wide (x from -3.5 to 3.5); the
runner's middle stays within 3.2 of the centre and it feels hazards 0.65 to each side.

Edit this script and run it (python3 scripts/content/levels.py) rather than the file it
writes; `stretcher-run check` then validates the result and `stretcher-run autoplay` plays
every level."""

import json
import pathlib
import random
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

# Name, track pieces and seed, in play order. Pieces are 7 m or 14 m of track each; the
# lengths are chosen so that every level's track is longer than the one before.
LEVELS = [
    ("Warm-up", 9, 101),
    ("First Call", 10, 206),
    ("Side Streets", 12, 301),
    ("Rush Hour", 15, 403),
    ("Night Shift", 21, 503),
    ("Crossroads", 23, 603),
    ("Long Haul", 26, 705),
    ("Storm Drain", 30, 801),
    ("Gridlock", 35, 907),
    ("Last Stand", 41, 1006),
]

# The share of a level's casualties to save for one, two and three stars, set from measured
# play: five runs of each level with fixed run seeds (autoplay --run-seed 1 to 5), steering
# and --careless, the worst steering run and the best careless one (saved / held) in the
# comments. The bot that steers earns three stars on the first three levels and at least
# one on every level; a player who never steers earns at most one. Later levels keep three
# stars beyond the bot, for a player who also catches the thrown again.
STARS = [
    (0.35, 0.60, 0.75),  # steering 7/9 = 0.78, careless 5/9 = 0.56 (the teaching level)
    (0.25, 0.50, 0.70),  # 9/12 = 0.75, 2/12 = 0.17
    (0.30, 0.50, 0.60),  # 8/13 = 0.62, 5/13 = 0.38
    (0.30, 0.55, 0.80),  # 15/24 = 0.63, 3/24 = 0.13
    (0.30, 0.55, 0.80),  # 16/25 = 0.64, 7/25 = 0.28
    (0.25, 0.50, 0.75),  # 13/24 = 0.54, 2/24 = 0.08
    (0.25, 0.50, 0.75),  # 14/25 = 0.56, 5/25 = 0.20
    (0.30, 0.60, 0.85),  # 18/25 = 0.72, 3/25 = 0.12
    (0.25, 0.50, 0.75),  # 13/23 = 0.57, 3/23 = 0.13
    (0.20, 0.45, 0.70),  # 18/37 = 0.49, 2/37 = 0.05
]

LANE_X = 2.33  # the side lanes' markers
# A water trap throws the pile 20 to 35 m ahead (scripts/content/people.py), where it gets up
# to be caught again: no level places water within this many metres before its finish line,
# so that what a trap throws comes down and gets up before the line. The game's content
# check measures it on every built level (LevelController.waterClearBeforeFinish).
WATER_CLEAR = 45.0
# For the rule above without laying the track: every piece is at least 7 m long, its marker
# in its middle, and the finish line stands this far into the end section.
PIECE_MIN = 7.0
FINISH_INTO_END = 4.9
EDGE = 3.5     # the track's edges
REACH = 3.0    # a wall covers the track this far out from the centre on each side

# The templates, with their widths across the track.
HIT_BACK = ("hazard.hitBack", 1.6)   # a barrier that knocks the runner back
WATER = ("hazard.switchToSky", 2.0)  # a pool that throws the whole stack into the sky
SPEED_UP = ("hazard.speedUp", 1.6)   # a gate that speeds the runner up
PILLAR = ("obstacle.pillar", 0.8)
CRATES = ("obstacle.crates", 2.0)
BOARD = ("obstacle.barrier", 2.0)    # a solid board
# As wide as the track: always in the middle. Three crowds of their own look, taken by the
# piece they stand on so that no draw of the level's seed goes to the choice.
WALKING_FLOORS = ["floor.walking.1", "floor.walking.2", "floor.walking.3"]
SPEED_FLOOR = "floor.speedUp"        # pads on a diagonal from the middle to one side

KINDS = ["sitting", "lying", "walking"]


def place(obj, index, x, dz=0.0):
    return {"obj": obj, "setting": {"filterType": "Simple", "simple": {
        "index": index, "postion": "Center", "wide": 0, "offset": [round(x, 2), 0, round(dz, 2)]}}}


def counted(obj, index, count, distance, dz=0.0):
    return {"obj": obj, "setting": {"filterType": "Number", "number": {
        "index": index, "postion": "Center", "wide": 0, "count": count, "distance": distance,
        "offset": [0, 0, round(dz, 2)]}}}


class Level:
    def __init__(self, seed, sparse=0.0):
        self.rand = random.Random(seed)
        self.items = []
        self.people = 0
        # The share of the casualties the beats would place that are left out: later levels
        # have fewer to catch for their hazards (and a stretcher that holds a pile of
        # dozens costs more to simulate than the game can afford).
        self.sparse = sparse

    def casualty(self, piece, x, dz=0.0, kind=None):
        if self.rand.random() < self.sparse:
            return
        kind = kind or KINDS[self.people % len(KINDS)]
        self.people += 1
        look = self.rand.randrange(3) + 1
        x = max(-3.0, min(3.0, x + self.rand.uniform(-0.2, 0.2)))
        self.items.append(place(f"casualty.{kind}.{look}", piece, x, dz))

    def put(self, template, piece, x, dz=0.0):
        self.items.append(place(template[0], piece, x, dz))

    def wall(self, piece, gap, width, pieces, dz=0.0):
        """Hazards across the track at dz, leaving x in [gap - width/2, gap + width/2] free:
        laid outward from each edge of the gap until they cover the track to REACH."""
        for side in (-1, 1):
            edge = gap + side * width / 2
            while side * edge < REACH:
                template = self.rand.choice(pieces)
                centre = edge + side * template[1] / 2
                self.put(template, piece, centre, dz)
                edge = centre + side * template[1] / 2


def lane(rand, d):
    """A sideways place for something to catch: the far lanes more often as the levels go on."""
    if rand.random() < 0.35 + 0.5 * d:
        return rand.choice([-LANE_X, LANE_X])
    return 0.0


def gap_width(d):
    # From 3 m on the second level down to 1.9 m on the last: the runner needs 1.3.
    return 3.0 - 1.1 * d


# The beats: what one track piece holds. `d` is the level's difficulty, 0 to 1.

def beat_open(lv, k, d):
    # Casualties in a row, on one lane or, when harder, on two.
    lanes = [lane(lv.rand, d)] if d < 0.6 else lv.rand.sample([-LANE_X, 0.0, LANE_X], 2)
    for x in lanes:
        lv.casualty(k, x, lv.rand.uniform(-1.5, 1.5))


def beat_barriers(lv, k, d):
    # A wall of barriers with one way through; a casualty in the way through, or, when
    # harder, in front of the wall beside it, to be caught and then steered away from.
    gap = lv.rand.uniform(-2.2, 2.2)
    lv.wall(k, gap, gap_width(d), [HIT_BACK], 1.5)
    beside = gap + lv.rand.choice([-1, 1]) * 1.6
    x = beside if d > 0.1 and abs(beside) < 3.0 else gap
    lv.casualty(k, x, -2.5 + 1.2 * d)


def beat_water(lv, k, d):
    # A wall of water with one way through and casualties in front of it: harmless to run
    # into with nothing on the stretcher, but catch one there and the swerve must follow.
    gap = lv.rand.uniform(-2.2, 2.2)
    lv.wall(k, gap, gap_width(d), [WATER], 1.5)
    if d > 0.1:
        lv.casualty(k, max(-3.0, min(3.0, gap + lv.rand.choice([-1, 1]) * 2.0)), -3.5 + 1.5 * d)
    else:
        lv.casualty(k, gap, -2.0)


def beat_mixed(lv, k, d):
    # A wall of barriers and water mixed, narrower; the casualty beside the way through.
    gap = lv.rand.uniform(-2.0, 2.0)
    lv.wall(k, gap, gap_width(d), [HIT_BACK, WATER], 1.5)
    lv.casualty(k, gap + lv.rand.choice([-1, 1]) * 1.2, -2.0)


def beat_gate(lv, k, d):
    # A gate that speeds the runner on, a casualty before it; when harder, barriers beside it.
    x = lane(lv.rand, d)
    lv.put(SPEED_UP, k, x, 1.0)
    lv.casualty(k, x, -2.0)
    if d > 0.4:
        for side in (-1, 1):
            if abs(x + side * 1.8) <= REACH:
                lv.put(HIT_BACK, k, x + side * 1.8, 1.0)


def beat_solid(lv, k, d):
    # Something solid in the way, casualties on both sides of it.
    template = lv.rand.choice([PILLAR, CRATES, BOARD])
    x = lv.rand.choice([-LANE_X, 0.0, LANE_X])
    lv.put(template, k, x, 0.5)
    free = [c for c in (-LANE_X, 0.0, LANE_X) if abs(c - x) > 2.0]
    for c in free[: 1 if d < 0.7 else 2]:
        lv.casualty(k, c, lv.rand.uniform(-1.5, 1.5))


def beat_walking_floor(lv, k, d):
    # A crowd over the whole width of the track, bigger as the levels go on: more than the
    # runner can catch in one pass.
    count = 4 + round(2 * d)
    lv.items.append(counted(WALKING_FLOORS[k % 3], k, count, 1.0))
    lv.people += count


def beat_speed_floor(lv, k, d):
    # Pads on a diagonal from the middle to one side, a casualty on the far lanes; when
    # harder, a barrier past the pads.
    lv.items.append(counted(SPEED_FLOOR, k, 2 + round(d), 1.5, -2.0))
    lv.casualty(k, lv.rand.choice([-LANE_X, LANE_X]), 1.5)
    if d > 0.5:
        lv.put(HIT_BACK, k, 0.0, 3.0)


BEATS = {
    "open": (beat_open, lambda d: 2.5 - 1.5 * d),
    "barriers": (beat_barriers, lambda d: 1.0 + d),
    "water": (beat_water, lambda d: 0.8 + d),
    "mixed": (beat_mixed, lambda d: 2.0 * d),
    "gate": (beat_gate, lambda d: 0.7),
    "solid": (beat_solid, lambda d: 0.8),
    "walking floor": (beat_walking_floor, lambda d: 0.5 + 0.5 * d),
    "speed floor": (beat_speed_floor, lambda d: 0.5),
}
# Every level has one of each of these.
REQUIRED = ["barriers", "water", "gate", "walking floor", "speed floor"]
# Beats that shut most of the track: never two in a row, so that a runner through one gap
# has a piece of track to reach the next.
WALLS = {"barriers", "water", "mixed", "gate", "speed floor"}


# The beats that place water.
WATER_BEATS = {"water", "mixed"}


def before_finish(length, k, dz):
    """The least distance from a place on piece k (dz from its marker) to the finish line of a
    level of `length` pieces: longer pieces only put the line further away."""
    return (length - 1 - k) * PIECE_MIN + PIECE_MIN / 2 - dz + FINISH_INTO_END


def clear_of_finish(beats, pieces, length):
    """The beats with no water too close to the finish: each water beat there trades places
    with the latest earlier beat that holds no water and may stand there (no wall beside a
    wall after the trade), or becomes an open piece when there is none."""
    out = list(beats)
    walls_apart = lambda i, name: all(not (name in WALLS and out[j] in WALLS) for j in (i - 1, i + 1) if 0 <= j < len(out))
    for i in range(len(out)):
        if out[i] not in WATER_BEATS or before_finish(length, pieces[i], 1.5) >= WATER_CLEAR:
            continue
        water = out[i]
        for j in range(i - 1, -1, -1):
            if out[j] in WATER_BEATS or before_finish(length, pieces[j], 1.5) < WATER_CLEAR:
                continue
            other = out[j]
            out[i], out[j] = other, water
            if walls_apart(i, other) and walls_apart(j, water):
                break
            out[i], out[j] = water, other
        else:
            out[i] = "open"
    return out


def spaced(chosen):
    """The beats in the same order but for walls that follow walls, each swapped with the
    next beat that is no wall (or, when there is none, made an open piece)."""
    out = list(chosen)
    for i in range(1, len(out)):
        if out[i] in WALLS and out[i - 1] in WALLS:
            later = next((j for j in range(i + 1, len(out)) if out[j] not in WALLS), None)
            if later is None:
                out[i] = "open"
            else:
                out[i], out[later] = out[later], out[i]
    return out


def teaching_level():
    """The first level: one of each hazard, out of the way or helping, and the casualties
    down the middle where the runner already runs. The water comes early, so that a runner
    who steers into it sees the pile come down ahead and has the track to catch it again."""
    lv = Level(LEVELS[0][2])
    lv.casualty(1, 0.0, -1.0, "sitting")
    lv.casualty(2, 0.0, -1.0, "lying")
    lv.put(WATER, 2, -LANE_X, 1.5)
    lv.items.append(counted(WALKING_FLOORS[0], 3, 3, 1.0))
    lv.people += 3
    lv.put(HIT_BACK, 4, LANE_X, 1.5)
    lv.casualty(4, 0.0, -1.0, "sitting")
    lv.items.append(counted(SPEED_FLOOR, 5, 2, 1.5, -2.5))
    lv.casualty(5, LANE_X, 0.5, "lying")
    lv.casualty(6, 0.0, -1.0, "walking")
    lv.put(SPEED_UP, 6, -LANE_X, 1.5)
    lv.casualty(7, LANE_X, 0.0, "sitting")
    return lv


def drawn_level(index, length, seed):
    d = index / (len(LEVELS) - 1)
    lv = Level(seed, 0.8 * d)
    pieces = list(range(1, length))
    names = list(BEATS)
    chosen = REQUIRED + lv.rand.choices(names, [BEATS[n][1](d) for n in names], k=len(pieces) - len(REQUIRED))
    lv.rand.shuffle(chosen)
    for k, name in zip(pieces, clear_of_finish(spaced(chosen), pieces, length)):
        BEATS[name][0](lv, k, d)
    return lv


def main():
    # The folder written may be given (a check that the script still writes what is there).
    out_dir = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else CONTENT
    doc = json.loads((CONTENT / "levels.json").read_text())
    fields = next(c for o in doc["objects"] for c in o["components"] if c["type"] == "LevelController")["fields"]
    out = []
    for index, (name, length, seed) in enumerate(LEVELS):
        lv = teaching_level() if index == 0 else drawn_level(index, length, seed)
        out.append({"levelname": name, "obstacleSetting": lv.items, "map": {"length": length, "seed": seed},
                    "stars": list(STARS[index])})
    for index, (name, length, _) in enumerate(LEVELS):
        for item in out[index]["obstacleSetting"]:
            s = item["setting"]["simple"] if "simple" in item["setting"] else item["setting"]["number"]
            if item["obj"] == WATER[0] and before_finish(length, s["index"], s["offset"][2]) < WATER_CLEAR:
                sys.exit(f"levels.py: level {index} ({name}) places water on piece {s['index']}, within "
                         f"{WATER_CLEAR:g} m of the finish")
    assert len(STARS) == len(LEVELS), "a star row for every level"
    fields["levelList"] = out
    fields["waterClearBeforeFinish"] = WATER_CLEAR
    (out_dir / "levels.json").write_text(json.dumps(doc, indent=2) + "\n")


if __name__ == "__main__":
    main()
