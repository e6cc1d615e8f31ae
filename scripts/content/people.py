#!/usr/bin/env python3
"""Writes the people of the default content from one description: the casualty templates
(three kinds in three looks each) and the skeleton template (content/casualties.json), the
chaser and its opening victim (content/chaser.json). Where the casualties stand on each
level is scripts/content/levels.py's. The bodies are the humanoid of
content/characters.json ("rig.humanoid"), dressed and sized per look.

Edit this script and run it (python3 scripts/content/people.py) rather than the files it
writes; `stretcher-run check` then validates the result."""

import copy
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"

characters = json.loads((CONTENT / "characters.json").read_text())
HUMANOID = next(t for t in characters["templates"] if t["id"] == "rig.humanoid")
# The same humanoid with a body on every bone, its puppet and its fall: the casualties'.
puppets = json.loads((CONTENT / "puppets.json").read_text())
PUPPET = next(t for t in puppets["templates"] if t["id"] == "puppet.humanoid")


def rgb(*c):
    return [round(v, 3) for v in c]


def box(name, position, scale, color, unlit=False, mesh="Box", rotation=None):
    fields = {"mesh": mesh, "color": color}
    if unlit:
        fields["unlit"] = True
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": fields}]}
    if rotation:
        o["rotation"] = rotation
    return o


def find(node, name):
    if node["name"] == name:
        return node
    for child in node.get("children", []):
        found = find(child, name)
        if found:
            return found
    return None


def recolor(node, color):
    for c in node.get("components", []):
        if c["type"] == "MeshRenderer":
            c["fields"]["color"] = color


def rebased(model_id, name, controller, base=HUMANOID):
    """The humanoid (or the puppet humanoid) as an object of its own, named `name`: its
    bone paths rebased onto `model_id`, its animator run by `controller`."""
    model = copy.deepcopy(base)
    model["id"] = model_id
    model["name"] = name
    text = json.dumps(model).replace(base["id"] + "/", model_id + "/").replace('"' + base["id"] + '"', '"' + model_id + '"')
    model = json.loads(text)
    for c in model["components"]:
        if c["type"] == "Animator":
            c["fields"]["controller"] = controller
    return model


def body(model_id, look, controller, layer=None, base=HUMANOID):
    """The humanoid (or the puppet humanoid) rebased onto `model_id` (above), its boxes
    dressed by `look` (shirt, trousers, skin, hair, shoes and extras)."""
    model = rebased(model_id, "Model", controller, base)
    hips = model["children"][0]
    recolor(find(hips, "Pelvis"), look["trousers"])
    recolor(find(hips, "Belly"), look["shirt"])
    recolor(find(hips, "Torso"), look["shirt"])
    recolor(find(hips, "Skull"), look["skin"])
    for side in ("Left", "Right"):
        upper = find(hips, side + "UpperArm")
        recolor(upper["children"][0], look["shirt"])
        recolor(find(upper, side + "LowerArm")["children"][0], look.get("sleeves", look["skin"]))
        leg = find(hips, side + "UpperLeg")
        recolor(leg["children"][0], look["trousers"])
        lower = find(leg, side + "LowerLeg")
        recolor(lower["children"][0], look["trousers"])
        recolor(find(lower, "Foot"), look["shoes"])
    head = find(hips, "Head")
    if look.get("hair"):
        head["children"].append(box("Hair", [0, 0.225, -0.01], [0.21, 0.05, 0.23], look["hair"]))
        head["children"].append(box("Hair Back", [0, 0.15, -0.1], [0.21, 0.12, 0.04], look["hair"]))
    if look.get("bandage"):
        head["children"].append(box("Bandage", [0, 0.17, 0.01], [0.215, 0.05, 0.235], rgb(0.96, 0.96, 0.94)))
        head["children"].append(box("Bandage Spot", [0.05, 0.175, 0.118], [0.04, 0.04, 0.01], rgb(0.8, 0.15, 0.12)))
    if look.get("sling"):
        arm = find(hips, "LeftLowerArm")
        arm["children"].append(box("Sling", [0, -0.14, 0], [0.1, 0.24, 0.1], rgb(0.96, 0.96, 0.94)))
    if look.get("plaster"):
        leg = find(hips, "RightLowerLeg")
        leg["children"].append(box("Plaster", [0, -0.22, 0], [0.13, 0.34, 0.13], rgb(0.95, 0.95, 0.93)))
    model["scale"] = [look["size"]] * 3
    if layer:
        def set_layer(n):
            n["layer"] = layer
            for ch in n.get("children", []):
                set_layer(ch)
        set_layer(model)
    return model


LOOKS = {
    "a": {"shirt": rgb(0.86, 0.3, 0.28), "trousers": rgb(0.22, 0.25, 0.36), "skin": rgb(0.96, 0.8, 0.66),
          "hair": rgb(0.22, 0.14, 0.09), "shoes": rgb(0.12, 0.1, 0.09), "size": 1.0},
    "b": {"shirt": rgb(0.96, 0.78, 0.22), "trousers": rgb(0.36, 0.42, 0.62), "skin": rgb(0.62, 0.43, 0.3),
          "hair": rgb(0.08, 0.07, 0.07), "shoes": rgb(0.85, 0.85, 0.85), "size": 0.92, "bandage": True},
    "c": {"shirt": rgb(0.52, 0.36, 0.72), "trousers": rgb(0.3, 0.27, 0.23), "skin": rgb(0.88, 0.68, 0.52),
          "hair": rgb(0.82, 0.66, 0.36), "shoes": rgb(0.2, 0.13, 0.08), "size": 1.06, "sleeves": rgb(0.52, 0.36, 0.72)},
    "d": {"shirt": rgb(0.3, 0.64, 0.4), "trousers": rgb(0.16, 0.16, 0.18), "skin": rgb(0.42, 0.28, 0.2),
          "hair": rgb(0.1, 0.08, 0.07), "shoes": rgb(0.6, 0.2, 0.15), "size": 0.97, "sling": True},
    "e": {"shirt": rgb(0.92, 0.55, 0.2), "trousers": rgb(0.45, 0.46, 0.5), "skin": rgb(0.93, 0.74, 0.6),
          "hair": rgb(0.55, 0.55, 0.58), "shoes": rgb(0.15, 0.15, 0.2), "size": 1.03, "plaster": True},
    "f": {"shirt": rgb(0.9, 0.9, 0.92), "trousers": rgb(0.28, 0.45, 0.7), "skin": rgb(0.75, 0.55, 0.4),
          "hair": rgb(0.45, 0.22, 0.1), "shoes": rgb(0.1, 0.1, 0.1), "size": 0.95, "bandage": True},
}

# Kind, the looks it comes in, its animator controller, its ground speed (units a second).
KINDS = {
    "lying": ("Car", ["a", "d", "e"], "controller.casualty", 0.0),
    "sitting": ("Stomachache", ["b", "c", "f"], "controller.casualty.sitting", 0.0),
    "walking": ("Walking", ["e", "a", "b"], "controller.casualty", 0.5),
}


# A water trap throws the whole pile up and forward (metres per second, on every body) so
# that it comes down on the track 20 to 35 m ahead of the trap, well ahead of the runner,
# and has got up before the runner gets there: a setback, not a loss. Down, a casualty
# counts as still (and may get up) once its bodies move slower than REST_SPEED and turn
# slower than REST_SPIN for REST_TIME, so that a thrown one that has slid to a stop stands
# up before the runner reaches it. The levels keep the last stretch before the finish clear
# of water (scripts/content/levels.py), so that a throw never carries the pile past it.
THROW_UP = 10
THROW_FORWARD = 14
REST_SPEED = 0.4
REST_SPIN = 3
REST_TIME = 0.3


def puppet_model(model_id, look, controller, get_up_root, state="Alive", can_end=True, person=None,
                 on_died=None):
    """A dressed puppet humanoid on the Puppet layer (its bodies pass through the
    casualty's own controller): its puppet stands up under `get_up_root`, starts in `state`,
    and its fall may end when `can_end`. With `person`, the hips tell that casualty when
    they touch the track, and the puppet's events reach it: losing its balance calls Fall;
    the end of a fall calls PuppetEvt (the get-up, picked before the puppet rises) and Fall
    (which brings a body that lay limp back to life), and its hips knock when they land (the
    louder the faster). `on_died` are the handlers of the puppet's death."""
    model = body(model_id, look, controller, layer="Puppet", base=PUPPET)
    for c in model["components"]:
        if c["type"] == "Puppet":
            c["fields"]["getUpRoot"] = get_up_root
            c["fields"]["activeDistance"] = 8
            if state != "Alive":
                c["fields"]["state"] = state
            if person:
                c["fields"]["onLostBalance"] = [{"target": person, "operation": "Fall"}]
                c["fields"].update({"restSpeed": REST_SPEED, "restSpin": REST_SPIN, "restTime": REST_TIME})
            if on_died:
                c["fields"]["onDied"] = on_died
        if c["type"] == "FallBehaviour":
            fields = c.setdefault("fields", {})
            if not can_end:
                fields["canEnd"] = False
            if person:
                fields["onEnded"] = [{"target": person, "operation": "PuppetEvt"},
                                     {"target": person, "operation": "Fall"}]
    if person:
        model["children"][0].setdefault("components", []).extend([
            {"type": "InjuredBody", "fields": {"floor": ["Track"], "injuredPerson": person}},
            {"type": "ImpactSound", "fields": {"sound": {"sound": "land", "volumeAt": 6}, "minSpeed": 1.5}}])
    return model


def casualty(kind, index, look_name):
    type_name, _, controller, speed = KINDS[kind]
    tid = f"casualty.{kind}.{index + 1}"
    look = LOOKS[look_name]
    # A casualty of a car lies limp where it was hit until it is caught and has left the
    # stretcher again; the others stand, and get up by themselves after a fall.
    lying = kind == "lying"
    person = {
        "id": tid + ".person",
        "name": "Person",
        "layer": "Casualty",
        "components": [
            {"type": "CharacterController",
             "fields": {"center": [0, 0.88, 0], "height": 1.76, "radius": 0.3, "stepOffset": 0.3}},
            {"type": "InjuredPerson", "fields": {
                "parentBody": tid,
                "ani": tid + ".model",
                "puppet": tid + ".model",
                "type": type_name,
                "catchLayer": ["Player"],
                "body": tid + ".model/Hips",
                "bodyRig": tid + ".model/Hips",
                "puppetRoot": tid + ".model",
                "ctrl": tid + ".person",
                "fallBehaviour": tid + ".model",
                "fireUpForce": THROW_UP,
                "fireForwardForce": THROW_FORWARD,
                "MoveVelocity": [0, 0, speed],
            }},
        ],
        "children": [puppet_model(tid + ".model", look, controller, tid + ".person",
                                  state="Dead" if lying else "Alive", can_end=not lying,
                                  person=tid + ".person")],
    }
    return {"id": tid, "name": f"Casualty {kind.capitalize()} {index + 1}", "layer": "Casualty",
            "children": [person]}


BONE = rgb(0.93, 0.91, 0.84)


def skeleton():
    model = rebased("skeleton.model", "Bones", "controller.skeleton")
    hips = model["children"][0]

    def thin(node, sx, sz):
        for c in node.get("components", []):
            if c["type"] == "MeshRenderer":
                c["fields"]["color"] = BONE
        node["scale"] = [sx, node["scale"][1], sz]

    pelvis = find(hips, "Pelvis")
    pelvis["scale"] = [0.26, 0.1, 0.12]
    recolor(pelvis, BONE)
    belly = find(hips, "Belly")
    belly["scale"] = [0.05, 0.2, 0.05]
    recolor(belly, BONE)
    chest = find(hips, "Chest")
    torso = find(chest, "Torso")
    chest["children"].remove(torso)
    chest["children"].append(box("Spine Bone", [0, 0.12, -0.06], [0.05, 0.28, 0.05], BONE))
    for i, y in enumerate((0.03, 0.1, 0.17, 0.24)):
        chest["children"].append(box(f"Rib {i + 1}", [0, y, 0], [0.3 - 0.02 * i, 0.035, 0.16], BONE))
    skull = find(hips, "Skull")
    recolor(skull, BONE)
    head = find(hips, "Head")
    head["children"].append(box("Eye Left", [-0.05, 0.14, 0.115], [0.05, 0.05, 0.01], rgb(0.05, 0.05, 0.06)))
    head["children"].append(box("Eye Right", [0.05, 0.14, 0.115], [0.05, 0.05, 0.01], rgb(0.05, 0.05, 0.06)))
    head["children"].append(box("Jaw", [0, 0.03, 0.02], [0.15, 0.05, 0.17], BONE))
    for side in ("Left", "Right"):
        upper = find(hips, side + "UpperArm")
        thin(upper["children"][0], 0.045, 0.045)
        thin(find(upper, side + "LowerArm")["children"][0], 0.04, 0.04)
        leg = find(hips, side + "UpperLeg")
        thin(leg["children"][0], 0.06, 0.06)
        lower = find(leg, side + "LowerLeg")
        thin(lower["children"][0], 0.05, 0.05)
        foot = find(lower, "Foot")
        recolor(foot, BONE)
    return {
        "id": "skeleton",
        "name": "Skeleton",
        "layer": "Skeleton",
        "components": [
            {"type": "CharacterController",
             "fields": {"center": [0, 0.85, 0], "height": 1.7, "radius": 0.26, "stepOffset": 0.2}},
            {"type": "Skeleton", "fields": {"characterCtrl": "skeleton", "ani": "skeleton.model"}},
        ],
        "children": [model],
    }


ROBE = rgb(0.09, 0.08, 0.12)
ROBE_EDGE = rgb(0.16, 0.13, 0.2)


def chaser():
    model = rebased("chaser.body", "Body", "controller.chaser")
    hips = model["children"][0]
    for name in ("Pelvis", "Belly", "Torso"):
        recolor(find(hips, name), ROBE)
    find(hips, "Torso")["scale"] = [0.4, 0.28, 0.24]
    hips["children"].append(box("Robe", [0, -0.22, 0], [0.44, 0.46, 0.3], ROBE))
    hips["children"].append(box("Robe Hem", [0, -0.46, 0], [0.48, 0.06, 0.34], ROBE_EDGE))
    skull = find(hips, "Skull")
    recolor(skull, rgb(0.02, 0.02, 0.03))
    head = find(hips, "Head")
    head["children"].append(box("Hood", [0, 0.14, -0.03], [0.28, 0.3, 0.28], ROBE))
    head["children"].append(box("Hood Peak", [0, 0.31, -0.02], [0.18, 0.06, 0.22], ROBE))
    head["children"].append(box("Face", [0, 0.11, 0.115], [0.2, 0.2, 0.02], rgb(0.01, 0.01, 0.015), unlit=True))
    for x in (-0.045, 0.045):
        head["children"].append(box("Eye", [x, 0.14, 0.127], [0.035, 0.025, 0.01], rgb(1.0, 0.35, 0.1), unlit=True))
    for side in ("Left", "Right"):
        upper = find(hips, side + "UpperArm")
        recolor(upper["children"][0], ROBE)
        upper["children"][0]["scale"] = [0.13, 0.3, 0.13]
        lower = find(upper, side + "LowerArm")
        recolor(lower["children"][0], ROBE_EDGE)
        lower["children"][0]["scale"] = [0.12, 0.3, 0.12]
        lower["children"].append(box("Hand", [0, -0.31, 0], [0.07, 0.08, 0.07], rgb(0.82, 0.8, 0.74)))
        leg = find(hips, side + "UpperLeg")
        recolor(leg["children"][0], ROBE)
        low = find(leg, side + "LowerLeg")
        recolor(low["children"][0], ROBE)
        recolor(find(low, "Foot"), rgb(0.05, 0.05, 0.05))
    hand = find(hips, "RightLowerArm")
    # Upright in the hand when the arm hangs: the shaft from below the hand to above the
    # hood, the blade at its top reaching forward.
    hand["children"].append({"name": "Scythe", "position": [0, -0.31, 0.06], "children": [
        box("Handle", [0, 0.3, 0], [0.035, 1.8, 0.035], rgb(0.32, 0.22, 0.14), mesh="Cylinder"),
        box("Collar", [0, 1.15, 0], [0.05, 0.06, 0.05], rgb(0.45, 0.45, 0.5)),
        box("Blade", [0, 1.13, 0.26], [0.02, 0.08, 0.5], rgb(0.8, 0.82, 0.86)),
        box("Blade Tip", [0, 1.07, 0.5], [0.02, 0.07, 0.1], rgb(0.8, 0.82, 0.86)),
    ]})
    return {
        "id": "chaser",
        "name": "Chaser",
        "layer": "Chaser",
        "position": [2.75, 0, 8.9],
        "rotation": [0, 236, 0],
        "components": [
            # The runner's origin is the stretcher's middle, its body 1.25 m behind: the
            # distances count from there.
            {"type": "DeathFollower", "fields": {
                "target": "runner", "smooth": 25, "distance": 6.25, "minDistance": 3.25,
                "obstacle": ["Obstacle"], "ani": "chaser.body", "victimPuppet": "victim.model", "injured": "victim",
                "skeleton": "skeleton", "skeletonDistance": 1,
                "shownSkeletons": 12}},
            {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
            {"type": "BoxCollider", "fields": {"isTrigger": True, "center": [0, 0.9, 0], "size": [0.6, 1.8, 0.6]}},
        ],
        "children": [
            model,
            {"id": "chaser.events", "name": "Events", "components": [
                {"type": "AnimatorEvents", "fields": {"animator": "chaser.body", "bindings": [
                    {"state": "Attack", "event": "Claimed",
                     "handlers": [{"target": "chaser", "operation": "Fall"}]}]}}]},
        ],
    }


def victim():
    look = {"shirt": rgb(0.24, 0.6, 0.86), "trousers": rgb(0.26, 0.24, 0.22), "skin": rgb(0.94, 0.77, 0.63),
            "hair": rgb(0.3, 0.18, 0.1), "shoes": rgb(0.9, 0.9, 0.9), "size": 1.0}
    # The chaser's blow and the victim's cry, as the victim goes down.
    sounds = [{"id": "victim." + name, "name": name.capitalize() + " Sound",
               "components": [{"type": "SoundSource", "fields": {"sound": name}}]} for name in ("strike", "cry")]
    on_died = [{"target": "victim." + name, "operation": "Play"} for name in ("strike", "cry")]
    return {"id": "victim", "name": "Opening Victim", "position": [1.6, 0, 8.1], "rotation": [0, 165, 0],
            "children": [puppet_model("victim.model", look, "controller.casualty", "victim", on_died=on_died)] + sounds}


# The folder written may be given (a check that the script still writes what is there).
OUT = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else CONTENT


def write(name, data):
    (OUT / name).write_text(json.dumps(data, indent=1) + "\n")


def main():
    templates = []
    for kind, (_, looks, _, _) in KINDS.items():
        for i, look in enumerate(looks):
            templates.append(casualty(kind, i, look))
    templates.append(skeleton())
    write("casualties.json", {"templates": templates})
    write("chaser.json", {"objects": [chaser(), victim()]})


if __name__ == "__main__":
    main()
