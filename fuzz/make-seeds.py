#!/usr/bin/env python3
"""Writes the seed corpus: small programs in the fuzzer's operation format
(see FuzzProgram.cpp and FuzzInput.cpp), one per behaviour worth starting
from. Run from anywhere: python3 fuzz/make-seeds.py"""
import os

OPS = ["BeginMessage", "BeginSystemInfo", "InsertText", "InsertLink", "InsertEmoji", "InsertImage",
       "InsertControlBlock", "EndMessage", "EndSystemInfo", "InsertEvent", "InsertHint",
       "InsertSystemInfoMsg", "InsertControlMsg", "InsertStickerOrDocument", "ClearMessages",
       "ClearFirst", "ClearSecond", "UpdateTextScale", "Resize", "Paint", "MousePress", "MouseMove",
       "MouseRelease", "DoubleClick", "CopyKey", "CopySelected", "ControlRelayout",
       "ControlChangesSize", "ControlRelayoutFromCallback", "ProcessEvents", "DragGesture",
       "ScrollQueries"]
OP = {name: i for i, name in enumerate(OPS)}
IMAGES = ["", "missing", "dir", "small", "dot", "photo", "wide", "tall", "truncated", "corrupt",
          "lying", "lying-grey", "lying-bmp", "lying-gif", "empty", "text", "resource"]
IMG = {name: i for i, name in enumerate(IMAGES)}
PIECES = {"word": 0, "cr": 3, "lf": 4, "vt": 5, "crlf": 6, "pair": 7, "high": 8, "low": 9, "he": 10,
          "ar": 11, "comb": 12, "long": 13, "sp": 14, "zwj": 15, "sep": 16, "cjk": 17, "markup": 18,
          "url": 19}


def text(*pieces):
    out = [len(pieces)]
    for p in pieces:
        if isinstance(p, str):
            p = ("word", p)
        kind = p[0]
        out.append(PIECES[kind])
        if kind == "word":
            out.append(len(p[1]))
            out += [ord(c) - ord('a') for c in p[1]]
        elif kind == "comb":
            out.append(p[1])
        elif kind == "long":
            out += [p[1] - 1, p[2]]
        elif kind == "sp":
            out.append(p[1] - 1)
        elif kind == "sep":
            out.append(p[1])
    return out


def info(flags=0, uid=7, name=text("ann"), header=text()):
    return [flags, uid] + name + header


def begin(img="small", **kw):
    return [OP["BeginMessage"], 0, IMG[img]] + info(**kw)


def insert(t, sysinfo=False):
    return [OP["InsertText"], int(sysinfo)] + t


def link(t, key=None, sysinfo=False):
    out = [OP["InsertLink"], int(sysinfo)] + t
    return out + ([1] + key if key is not None else [0])


def end(append=True, t=text()):
    return [OP["EndMessage"], int(append)] + t


def control(mode=0, w=80, h=30, img="small"):
    return [mode, w, h, IMG[img]]


def point(x, y):
    # Coordinates as fractions of the history's size.
    return [1, x >> 8, x & 255, 1, y >> 8, y & 255]


def drag(a, b, copy=True):
    return [OP["DragGesture"]] + point(*a) + [0] + point(*b) + [int(copy)]


CALLBACKS = ["sizeFor", "widget", "copyImage", "setSelected", "isSelected", "show", "move", "hide", "resize"]
MAX_CONTROLS = 12


def arm(control_index, callback):
    # One byte: the control (modulo the controls made) and, above the control
    # indices, the callback.
    return [OP["ControlRelayoutFromCallback"], CALLBACKS.index(callback) * MAX_CONTROLS + control_index]


def arm_all(control_index):
    return sum((arm(control_index, c) for c in CALLBACKS), [])


SEEDS = {
    "message": [0] + begin() + insert(text("hello", ("sp", 1), "world")) + end(),
    "message-lines": [0] + begin() + insert(text("a", "cr", "lf", "b", "vt", "c", "crlf")) + end(),
    "self-no-bubble": [0] + begin(flags=4) + insert(text("mine")) + begin(flags=2) + insert(text("x")) + end(),
    "links": [0] + begin() + link(text("url"), text("k")) + end() + [OP["MousePress"]] + point(9000, 9000)
             + [0, OP["MouseRelease"]] + point(9000, 9000) + [0],
    "system-info": [0, OP["BeginSystemInfo"], 1] + insert(text("warn", "lf"), True)
                   + link(text("open"), text("key"), True) + [OP["EndSystemInfo"], 1],
    "system-info-odd-level": [0, OP["BeginSystemInfo"], 200] + insert(text("x"), True) + [OP["EndSystemInfo"], 0],
    "pictures": [0] + begin() + [OP["InsertEmoji"], IMG["small"], OP["InsertImage"], IMG["photo"],
                                 OP["InsertImage"], IMG["wide"], OP["InsertImage"], IMG["tall"]] + end(),
    "broken-pictures": [0] + begin(img="lying") + [OP["InsertImage"], IMG["lying"], OP["InsertEmoji"], IMG["lying-bmp"],
                                                   OP["InsertImage"], IMG["truncated"], OP["InsertImage"], IMG["corrupt"],
                                                   OP["InsertEmoji"], IMG["lying-gif"], OP["InsertImage"], IMG["empty"]]
                       + end() + [OP["Paint"], 1],
    "events-hints": [0, OP["InsertEvent"], 1] + text("event") + [OP["InsertHint"], 0] + text("hint", "lf", "two")
                    + [OP["ClearSecond"], OP["ClearFirst"]],
    "control-block": [0] + begin() + [OP["InsertControlBlock"]] + control() + insert(text("after")) + end()
                     + [OP["ControlRelayout"], 0, OP["ControlChangesSize"], 0, 6, 1],
    "control-msg": [0, OP["InsertControlMsg"], 1] + control(1) + [IMG["small"]] + info() + text("noon", ("sep", 0))
                   + [OP["ClearMessages"], OP["ProcessEvents"]],
    "control-odd-sizes": [0] + begin() + [OP["InsertControlBlock"]] + control(4) + [OP["InsertControlBlock"]]
                         + control(3) + [OP["InsertControlBlock"]] + control(2) + end()
                         + [OP["ControlRelayoutFromCallback"], 0, OP["Resize"], 1, 1, 0],
    "control-callbacks": [0] + begin() + insert(text("before")) + [OP["InsertControlBlock"]] + control()
                         + insert(text("after")) + end() + [OP["InsertControlMsg"], 1] + control(0, 90, 40) + [IMG["small"]]
                         + info() + text("noon") + arm_all(0) + arm_all(1) + [OP["Paint"], 1]
                         + drag((0, 0), (65535, 65535)) + [OP["Paint"], 0, 0, 0, 0, 0, OP["ProcessEvents"]]
                         + arm_all(0) + arm_all(1) + [OP["MousePress"]] + point(100, 100) + [0, OP["Paint"], 1]
                         + [OP["ClearFirst"], OP["ClearMessages"], OP["ProcessEvents"]],
    "select-copy": [0] + begin() + insert(text("alpha", ("sp", 1), "beta")) + end() + begin()
                   + insert(text("gamma")) + end() + drag((0, 0), (65535, 65535)) + [OP["CopyKey"], 1, 0],
    "double-click": [0] + begin() + insert(text("word", ("sp", 1), "other")) + end() + [OP["DoubleClick"]]
                    + point(20000, 20000) + [0, OP["CopySelected"]],
    "context-menu": [0] + begin() + insert(text("menu", ("sp", 1), "text")) + end() + drag((0, 0), (65535, 65535), False)
                    + [OP["MousePress"]] + point(30000, 30000) + [1, 1],
    "clear-then-copy": [0] + begin() + insert(text("gone")) + end() + drag((0, 0), (65535, 65535), False)
                       + [OP["ClearMessages"], OP["CopyKey"], 1, 0, OP["CopySelected"]],
    "unicode": [0] + begin() + insert(text("pair", "high", "low", "he", "ar", ("comb", 20), "zwj", "cjk", "markup")) + end(),
    "long-word": [0] + begin() + insert(text(("long", 40, 0))) + end() + [OP["Resize"], 0, 1, 0],
    "outside-protocol": [0] + insert(text("early")) + end() + [OP["InsertEmoji"], IMG["small"], OP["EndSystemInfo"], 1,
                         OP["BeginMessage"], 0xff, 0] + info() + end() + end() + insert(text("late")) + [OP["ClearFirst"]],
    "text-scales": [0, OP["UpdateTextScale"], 1] + begin() + insert(text("zero")) + end()
                   + [OP["UpdateTextScale"], 3] + begin() + insert(text("neg")) + end()
                   + [OP["UpdateTextScale"], 9] + begin() + insert(text("big")) + end(),
    "resize-scroll": [0] + begin() + insert(text("a", "lf", "b", "lf", "c")) + end() + [OP["Resize"], 1, 0, 0, 40]
                     + [OP["Paint"], 0, 0, 0, 0, 30, OP["Paint"], 3, 0, 0, 0, 10, 0, 0, 0, 50, OP["ScrollQueries"], 0, 0, 0, 5, 1],
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)
for name, program in SEEDS.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes(program))
print(f"{len(SEEDS)} seeds in {here}")
