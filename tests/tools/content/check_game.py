#!/usr/bin/env python3
"""Checks the built game data file against the game's design, reading it with the independent reader of
tests/tools/gamedata and decoding its texture pages with zlib.

Usage: check_game.py GAME_FILE INVENTED_LIST [AUDIO_DIR]
With AUDIO_DIR (the folder of the Ogg files) every Ogg file is decoded with oggdec. Prints one line per fault and exits 1 when there is any. Rooms that the invented list names as drafts
are checked for pins, positions and reachability but not for their piece counts.
"""
import io
import os
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from collections import deque

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'gamedata'))
from check_gamedata import GameFile  # noqa: E402

# --- the design -----------------------------------------------------------------------------------------
ROOMS = [  # name, width, height, colour
    ('Test_Level', 256, 256, 16777088), ('Road_To_Gloamwood', 1536, 1792, 16777088),
    ('Gloamwood_Forest', 1408, 5120, 8421440), ('Ombrisa_Chat', 256, 256, 8421440),
    ('Gloamwood_Forest_Post_Ombrisa', 1408, 2368, 8421440), ('Deep_Gloamwood_Forest', 5760, 2816, 4210688),
    ('Castrel_House', 768, 768, 0), ('Abandoned_House', 512, 384, 0), ('Brightmere', 2816, 3392, 16777088),
    ('Evil_Brightmere', 2816, 3392, 4194304), ('Evil_Gloamwood', 5760, 2816, 255),
    ('Secret_House', 768, 768, 0), ('Quillamine_Save_Briarbud', 768, 768, 4210688),
    ('Leave_Gloamwood', 512, 512, 4210688), ('Credits', 480, 272, 16777215)]

SPRITES = {  # index: name, width, height, origin x, origin y
    1: ('spr_floor_sq64', 64, 64, 0, 0), 2: ('spr_floor_sq256', 256, 256, 0, 0),
    7: ('spr_platform_sq32', 32, 32, 0, 0), 8: ('spr_stalagmite1', 16, 32, 8, 31),
    9: ('spr_decomask1', 8, 8, 4, 4), 11: ('Wall_Vertical', 2, 32, 1, 0), 12: ('Wall_Horizontal', 32, 2, 0, 1),
    13: ('Wall_Vertical_X64', 2, 64, None, None), 14: ('Wall_Horizontal_X64', 64, 2, None, None),
    17: ('Wall_Vertical_X256', 2, 256, None, None), 18: ('Wall_Horizontal_X256', 256, 2, None, None),
    19: ('Wall_Invisible_Horizontal', 64, 2, None, None), 20: ('Wall_Invisible_Vertical', 2, 64, None, None),
    23: ('Black_Pixel', 1, 1, 0, 0), 35: ('Tree_Non_Gloamwood', 96, 128, 48, 127),
    36: ('Tree_Gloamwood', 96, 128, 48, 127), 38: ('Fire_Fireplace', 32, 32, 16, 31),
    45: ('Carmody_Afterchat_Collision', 256, 16, 0, 8), 47: ('Fullscreen_White', 480, 272, 0, 0),
    49: ('Chatbox_Pink', 480, 36, 0, 0), 50: ('Chatbox_AbandonedHouseFloor', 480, 36, 0, 0),
    51: ('Chatbox_Maroon', 480, 36, 0, 0), 52: ('Bones_Avatar', 32, 32, 0, 0),
    79: ('Umber_Lee_Neutral', 32, 32, 0, 0), 86: ('Ach_Cinder_Walker', 256, 64, 0, 0)}

BACKGROUNDS = {  # index: name, width, height
    0: ('tex_floor_quba', 64, 64), 3: ('tex_wall_metal1_small', 16, 16), 4: ('Castrel_House_Floor', 64, 64),
    10: ('Abandoned_House_Floor', 64, 64), 28: ('Fire_Floor', 64, 128), 40: ('Wood_Plank_Ver', 64, 256),
    41: ('Wood_Plank_Hor', 256, 64), 42: ('Gloamwood_Walls', 128, 128), 44: ('Evil_Gloamwood_Walls', 128, 128),
    45: ('Ombrisa_Hut', 256, 256), 46: ('Light', 1, 1), 47: ('Fence', 64, 32), 57: ('Blank', 1, 1),
    58: ('Abandoned_House_Wall', 64, 64), 59: ('Fireplace', 64, 64), 66: ('Carmody_Face', 14, 14),
    69: ('Carmody_Skin', 1, 1), 81: ('Nightmare_Skin', 1, 1)}

# The figures' textures whose pictures are not preloaded; every other background is.
NOT_PRELOADED_BACKGROUNDS = [78, 80, 81, 83] + list(range(85, 99))
# Pictures drawn repeated: each fills a page of its own exactly.
OWN_PAGE_BACKGROUNDS = [0, 3, 4, 10, 42, 44, 58, 59, 81, 84]
# Exact texels (R, G, B, A).
TEXELS = {('bg', 46): (255, 255, 64, 255), ('bg', 57): (0, 192, 192, 1), ('spr', 23): (0, 0, 0, 255),
          ('spr', 47): (255, 255, 255, 255)}
CHATBOXES = {49: ((255, 128, 192), (255, 255, 255)), 50: ((64, 160, 160), (16, 64, 64)),
             51: ((128, 0, 0), (0, 0, 0))}  # border, inside

PINS = [  # id, room, object, x, y
    (100006, 'Test_Level', 'obj_overlay', 0, 0), (100015, 'Test_Level', 'Carmody_NPC', 224, 128),
    (100016, 'Test_Level', 'Quillamine_NPC', 128, 32), (100837, 'Gloamwood_Forest_Post_Ombrisa', 'Fallen_Log_Object', 448, 2176),
    (100857, 'Gloamwood_Forest_Post_Ombrisa', 'Gloamwood_Wall_Side_Object', 128, 1536),
    (101563, 'Abandoned_House', 'Portal', 256, 384), (102600, 'Evil_Brightmere', 'Evil_Brightmere_Conversion', 64, 0),
    (103028, 'Evil_Gloamwood', 'Evil_Gloamwood_Conversion', 64, 0),
    (102048, 'Brightmere', 'Castrel_1_Object', 1888, 2368), (102060, 'Brightmere', 'Wrenna_1_Object', 2080, 2688),
    (102067, 'Brightmere', 'Quillamine_NPC_Right', 1856, 2496), (102068, 'Brightmere', 'Quillamine_NPC_Down', 2080, 2464),
    (102069, 'Brightmere', 'Quillamine_NPC_Up', 2048, 2720), (102507, 'Evil_Brightmere', 'Nightmare_Tamberlin', 192, 2560),
    (102848, 'Evil_Gloamwood', 'Carmody_3', 5312, 1696)]
# The nightmares of the evil forest: ids 103003-103018 and 103031-103053 in this order; the wardens 103024-103027.
NIGHTMARES = [(480, 768), (704, 832), (1344, 832), (1984, 896), (2304, 1216), (2912, 1440), (2752, 2144), (3488, 2080),
              (3456, 1664), (3776, 1056), (4416, 1216), (4160, 1664), (4320, 2112), (4896, 2464), (5472, 2720),
              (5536, 2304), (544, 928), (896, 1024), (1152, 864), (1536, 1024), (1728, 960), (2208, 1024), (2528, 960),
              (2784, 1152), (2816, 1696), (2848, 1984), (3040, 2144), (3648, 1728), (3552, 1408), (3680, 1184),
              (3968, 928), (4160, 1120), (4256, 1376), (4352, 1792), (4480, 2304), (4736, 2272), (5056, 2560),
              (5248, 2688), (5600, 2528)]
PINS += [(i, 'Evil_Gloamwood', 'Generic_Nightmare', x, y)
         for i, (x, y) in zip(list(range(103003, 103019)) + list(range(103031, 103054)), NIGHTMARES)]
PINS += [(103024 + i, 'Evil_Gloamwood', 'Nightmare_Grimwarden', x, y)
         for i, (x, y) in enumerate([(5216, 1568), (5440, 1568), (5216, 1792), (5440, 1792)])]

# Stated places of pieces that carry no pinned id: room, object, every position it stands at.
PLACES = [('Gloamwood_Forest', 'obj_player', [(448, 5088)]),
          ('Gloamwood_Forest_Post_Ombrisa', 'obj_player', [(576, 32)]),
          ('Gloamwood_Forest_Post_Ombrisa', 'Trigger_Carmody_1', [(448, 2048), (512, 2048), (576, 2048), (640, 2048)]),
          ('Gloamwood_Forest_Post_Ombrisa', 'Quillamine_NPC_Down', [(544, 32)])]
# Rooms whose ids run from a first id in list order: first id, number of instances.
ROOM_IDS = {'Evil_Brightmere': (102083, 525), 'Evil_Gloamwood': (102608, 446)}
# The conversions: the pieces each turns stand before it in its room's list.
CONVERTED = {
    'Evil_Gloamwood': ('Evil_Gloamwood_Conversion', ['Gloamwood_Wall_Side_Object', 'Gloamwood_Wall_UpDown_Object',
                                                     'Gloamwood_Wall_Side_Object_X256', 'Gloamwood_Wall_UpDown_Object_X256',
                                                     'Gloamwood_Grass_Object', 'Gloamwood_Grass_Object_X256']),
    'Evil_Brightmere': ('Evil_Brightmere_Conversion', ['House_Wall_Ver_Outside_Brightmere_Object',
                                                       'House_Wall_Hor_Outside_Brightmere_Object', 'Gloamwood_Grass_Object_X256',
                                                       'Gloamwood_Wall_Side_Object', 'Gloamwood_Wall_UpDown_Object',
                                                       'Fence_Vertical_Object', 'Fence_Horizontal_Object'])}
# Where portals put the player (room, x, y): on floor the player can reach from the room's start.
ARRIVALS = [('Deep_Gloamwood_Forest', 5728, 1728), ('Brightmere', 1888, 3360), ('Brightmere', 1888, 2400),
            ('Brightmere', 2400, 160), ('Evil_Brightmere', 2400, 160), ('Evil_Brightmere', 1888, 2400),
            ('Evil_Gloamwood', 608, 32)]
# Places to fall out of the world (room: x0, y0, x1, y1, room units, exclusive): no floor there,
# next to floor the player reaches, and the fence may stay open onto them.
PITS = {'Road_To_Gloamwood': (64, 1088, 192, 1216)}
# Where the player stands once its create event took the arrival point, in rooms where that is not
# where it is placed (the road's portals bring it into the forest's clearing).
STARTS = {'Gloamwood_Forest': (448, 5008)}
# Story pieces that stand on floor the player can reach (the enemies walk from there, the markers wait there).
ON_REACHABLE_FLOOR = ['Generic_Nightmare', 'Nightmare_Grimwarden', 'Carmody_3', 'Trigger_Carmody_3', 'Nightmare_Freeze',
                      'Trigger_Gloamwood_1', 'Trigger_Gloamwood_2', 'Nightmare_Tamberlin', 'Nightmare_Wrenna',
                      'Tamberlin_Enable_Follow', 'Tamberlin_Disable_Follow', 'Trigger_Nightmare_Castrel',
                      'Trigger_Nightmare_Lissel', 'Player_Enter_Brightmere', 'Trigger_Ashmane_Chat']
# Rows of markers that must span their way: without their cells no portal of the room can be reached.
SPANNING_MARKERS = {'Deep_Gloamwood_Forest': ['Trigger_Gloamwood_1', 'Trigger_Gloamwood_2']}

# Targets of end actions that stop the game when missing: object, the room it must be placed in.
FATAL_TARGETS = [('Nightmare_Tamberlin', 'Evil_Brightmere'), ('Quillamine_1', 'Road_To_Gloamwood'),
                 ('Ombrisa_1', 'Ombrisa_Chat')]

# Walls that a scene removes: the way past them counts as open when the exits are checked.
REMOVED_BY_SCENES = frozenset([100857])

# Markers and triggers are never drawn.
INVISIBLE = ['Portal', 'Quillamine_NPC_Up', 'Quillamine_NPC_Down', 'Quillamine_NPC_Right', 'Quillamine_NPC_Left',
             'Tamberlin_Turn_Right', 'Tamberlin_Turn_Down', 'Nightmare_Freeze', 'Trigger_Quillamine_1',
             'Trigger_Move_To_Quillamine_Pos_1', 'Trigger_Carmody_1', 'Trigger_Gloamwood_1', 'Trigger_Gloamwood_2']

# Pieces by room and object, where the layout is complete.
COUNTS = {
    'Test_Level': {'Wall_Invisible_Vertical_Object': 8, 'Wall_Invisible_Horizontal_Object': 8, 'Grass_Object': 1},
    'Ombrisa_Chat': {'Ombrisa_Hut_Wall': 1, 'Gloamwood_Dirt_Object': 1},
    'Secret_House': {'Castrel_House_Wall_Side_Object': 48, 'Castrel_House_Wall_UpDown_Object': 47,
                     'Castrel_House_Door_Inside_Object': 1, 'Castrel_House_Floor_Object': 9, 'Portal': 1},
    'Leave_Gloamwood': {'Gloamwood_Wall_UpDown_Object': 10, 'Gloamwood_Grass_Object_X256': 4, 'Gloamwood_Path_Object': 2},
    'Castrel_House': {'Castrel_House_Wall_Side_Object': 10, 'Castrel_House_Wall_UpDown_Object': 23,
                      'Castrel_House_Door_Inside_Object': 1, 'Castrel_House_Floor_Object': 9,
                      'Castrel_House_Wall_Middle_Object': 194, 'Moving_Box_Object': 9, 'Portal': 1},
    'Abandoned_House': {'Abandoned_Wall_Hor': 30, 'Abandoned_Wall_Ver': 24, 'Fireplace_Wall_Hor': 1,
                        'Fireplace_Wall_Ver': 2, 'Castrel_House_Door_Inside_Object': 1, 'Abandoned_Floor_Object': 5,
                        'Fireplace_Floor_Object': 1, 'Fire_Fireplace_Object': 1, 'Tigger_Discovery_Chat': 1, 'Portal': 1},
    'Road_To_Gloamwood': {'Gloamwood_Wall_Side_Object': 8, 'Gloamwood_Wall_UpDown_Object': 10,
                          'Wall_Invisible_Vertical_Object': 48, 'Wall_Invisible_Horizontal_Object': 36, 'Grass_Object': 17,
                          'Dirt_Path_Hor_Object': 4, 'Dirt_Path_Ver_Object': 6, 'Dirt_Path_Inter_1_Object': 1,
                          'Non_Gloamwood_Tree_Object': 6, 'Trigger_Move_To_Quillamine_Pos_1': 24,
                          'Trigger_Quillamine_1': 1, 'Portal': 4},
    'Deep_Gloamwood_Forest': {'Gloamwood_Wall_Side_Object': 113, 'Gloamwood_Wall_UpDown_Object': 125,
                              'Gloamwood_Wall_Side_Object_X256': 34, 'Gloamwood_Wall_UpDown_Object_X256': 25,
                              'Light_Wall_Object': 1, 'Gloamwood_Grass_Object': 4, 'Gloamwood_Grass_Object_X256': 91,
                              'Trigger_Gloamwood_1': 9, 'Trigger_Gloamwood_2': 7, 'Portal': 2},
    'Evil_Gloamwood': {'Gloamwood_Wall_Side_Object': 116, 'Gloamwood_Wall_UpDown_Object': 123,
                       'Gloamwood_Wall_Side_Object_X256': 33, 'Gloamwood_Wall_UpDown_Object_X256': 26,
                       'Wall_Invisible_Horizontal_Object': 1, 'Gloamwood_Grass_Object': 4, 'Gloamwood_Grass_Object_X256': 91,
                       'Nightmare_Freeze': 3, 'Trigger_Carmody_3': 1, 'Generic_Nightmare': 39, 'Nightmare_Grimwarden': 4,
                       'Evil_Gloamwood_Conversion': 1, 'Carmody_3': 1},
    'Brightmere': {'Gloamwood_Wall_Side_Object': 119, 'Gloamwood_Wall_UpDown_Object': 124, 'Fence_Vertical_Object': 26,
                   'Fence_Horizontal_Object': 15, 'House_Door_Outside_Brightmere_Object': 1,
                   'Regular_House_Door_Outside_Brightmere_Object': 6, 'House_Wall_Ver_Outside_Brightmere_Object': 45,
                   'House_Wall_Hor_Outside_Brightmere_Object': 42, 'Grass_Object': 65, 'Table': 6, 'Clothesline_Decor': 10,
                   'Portal': 4},
    'Evil_Brightmere': {'Gloamwood_Wall_Side_Object': 119, 'Gloamwood_Wall_UpDown_Object': 123,
                        'Fence_Vertical_Object': 26, 'Fence_Horizontal_Object': 15,
                        'House_Door_Outside_Brightmere_Object': 2, 'Pasta_House_Door_Outside_Brightmere_Object': 3,
                        'House_Wall_Ver_Outside_Brightmere_Object': 44, 'House_Wall_Hor_Outside_Brightmere_Object': 44,
                        'Gloamwood_Grass_Object_X256': 64, 'Evil_Rock_Object': 51, 'Evil_Brightmere_Pushable_Rock': 1,
                        'Nightmare_Freeze': 2, 'Trigger_Nightmare_Castrel': 11, 'Trigger_Nightmare_Lissel': 5,
                        'Portal': 4},
    'Gloamwood_Forest': {'Gloamwood_Wall_Side_Object': 154, 'Gloamwood_Wall_UpDown_Object': 83,
                         'Gloamwood_Grass_Object': 134, 'Gloamwood_Grass_Object_X256': 14, 'Gloamwood_Dirt_Object': 15,
                         'Gloamwood_Dirt_Object_X64': 21, 'Gloamwood_Path_Object': 6, 'Wood_Plank_Ver_Object': 3,
                         'Wood_Plank_Hor_Object': 1, 'Non_Gloamwood_Tree_Object': 8, 'Quillamine_NPC_Up': 7,
                         'Quillamine_NPC_Right': 2, 'Quillamine_NPC_Left': 1, 'Quillamine_NPC_Left_Up': 2,
                         'Quillamine_NPC_Right_Up': 1, 'Portal': 1},
    'Gloamwood_Forest_Post_Ombrisa': {'Gloamwood_Wall_Side_Object': 74, 'Gloamwood_Wall_UpDown_Object': 34,
                                      'Wall_Invisible_Horizontal_Object': 12, 'Gloamwood_Grass_Object': 9,
                                      'Gloamwood_Grass_Object_X256': 6, 'Gloamwood_Dirt_Object': 15,
                                      'Gloamwood_Dirt_Object_X64': 21, 'Gloamwood_Path_Object': 4,
                                      'Castrel_House_Wall_Middle_Object': 8, 'Fallen_Log_Object': 4,
                                      'Non_Gloamwood_Tree_Object': 8, 'Quillamine_NPC_Down': 1, 'Trigger_Carmody_1': 4,
                                      'Portal': 2},
    'Quillamine_Save_Briarbud': {'Gloamwood_Wall_Side_Object': 15, 'Gloamwood_Wall_UpDown_Object': 10,
                                 'Gloamwood_Wall_Side_Object_X256': 2, 'Gloamwood_Wall_UpDown_Object_X256': 4,
                                 'Gloamwood_Grass_Object_X256': 9, 'Portal': 1},
}

WALL_PARENTS = ('Collision_Side_Wall_Parent', 'Collision_UpDown_Wall_Parent', 'Wall_Almighty_Parent')
# Solid pieces standing on the floor: their cells cannot be walked.
BLOCK_OBJECTS = {'Castrel_House_Wall_Middle_Object', 'Moving_Box_Object', 'Evil_Rock_Object', 'Table', 'Table_Eaten',
                 'Well_Object'}
FLOOR_OBJECTS = {'Grass_Object', 'Gloamwood_Grass_Object', 'Gloamwood_Grass_Object_X256', 'Gloamwood_Dirt_Object',
                 'Gloamwood_Dirt_Object_X64', 'Gloamwood_Path_Object', 'Wood_Plank_Ver_Object', 'Wood_Plank_Hor_Object',
                 'Dirt_Path_Hor_Object', 'Dirt_Path_Ver_Object', 'Dirt_Path_Inter_1_Object', 'Castrel_House_Floor_Object',
                 'Abandoned_Floor_Object', 'Fireplace_Floor_Object', 'obj_floor_sq64', 'obj_floor_sq256'}


# --- PNG ------------------------------------------------------------------------------------------------
def have_imagemagick():
    try:
        return subprocess.run(['convert', '-version'], capture_output=True).returncode == 0
    except OSError:
        return False


IMAGEMAGICK = have_imagemagick()


def decode_png(data, at):
    """RGBA 8-bit, not interlaced: returns (width, height, rows of bytes). ImageMagick decodes when it is
    installed; else the rows are unfiltered here."""
    if data[at:at + 8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('no PNG at %d' % at)
    p = at + 8
    idat = b''
    while True:
        n, tag = struct.unpack_from('>I4s', data, p)
        body = data[p + 8:p + 8 + n]
        if tag == b'IHDR':
            w, h, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour != 6 or interlace != 0:
                raise ValueError('PNG is not 8-bit RGBA')
        elif tag == b'IDAT':
            idat += body
        elif tag == b'IEND':
            break
        p += 12 + n
    if IMAGEMAGICK:
        out = subprocess.run(['convert', 'png:-', '-depth', '8', 'rgba:-'], input=data[at:p + 12],
                             capture_output=True, check=True).stdout
        if len(out) == w * h * 4:
            return w, h, [out[y * w * 4:(y + 1) * w * 4] for y in range(h)]
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, rows


_blocked_cache = {}


def blocked_edges(room, objects, instances, removed=frozenset()):
    """A vertical wall at x blocks moves between columns x/32-1 and x/32 along its length; likewise across.
    Walls whose ids are in `removed` are left out (a scene takes them away)."""
    key = (room['name'], removed)
    if key in _blocked_cache:
        return _blocked_cache[key]
    blocked = set()
    for inst in instances:
        o = objects[inst[2]]
        if not o['wall'] or not o['size'] or inst[3] in removed:
            continue
        sw, sh = o['size']
        if sw <= 2:  # vertical
            for cy in range(inst[1] // 32, (inst[1] + sh) // 32):
                blocked.add(((inst[0] // 32 - 1, cy), (inst[0] // 32, cy)))
        elif sh <= 2:
            for cx in range(inst[0] // 32, (inst[0] + sw) // 32):
                blocked.add(((cx, inst[1] // 32 - 1), (cx, inst[1] // 32)))
    _blocked_cache[key] = blocked
    return blocked


# --- checks ---------------------------------------------------------------------------------------------
def reachable(room, objects, instances, start, removed=frozenset()):
    """Cells of 32 units reachable from `start` over floor, not crossing a wall segment."""
    w, h = room['width'], room['height']
    cols, rows = (w + 31) // 32, (h + 31) // 32
    floor, solid = set(), set()
    for inst in instances:
        o = objects[inst[2]]
        if o['name'] in FLOOR_OBJECTS and o['size']:
            sw, sh = o['size']
            for cy in range(inst[1] // 32, (inst[1] + sh) // 32):
                for cx in range(inst[0] // 32, (inst[0] + sw) // 32):
                    floor.add((cx, cy))
    for inst in instances:
        o = objects[inst[2]]
        if o['name'] in BLOCK_OBJECTS and o['size']:
            sw, sh = o['size']
            for cy in range(inst[1] // 32, (inst[1] + sh - 1) // 32 + 1):
                for cx in range(inst[0] // 32, (inst[0] + sw - 1) // 32 + 1):
                    solid.add((cx, cy))
    floor -= solid
    blocked = blocked_edges(room, objects, instances, removed)
    seen = {start} if start in floor else set()
    todo = deque(seen)
    while todo:
        c = todo.popleft()
        for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            n = (c[0] + d[0], c[1] + d[1])
            if n in seen or n not in floor:
                continue
            edge = (min(c, n), max(c, n))
            if edge in blocked:
                continue
            seen.add(n)
            todo.append(n)
    return seen, floor, solid, cols, rows


WAV_SOUNDS = {0: 'snd_landing', 2: 'snd_die', 3: 'snd_nightmareified'}
SOUND_COUNT = 110


def check_sounds(gf, data, audio_dir, faults):
    """Sounds 0, 2 and 3 are WAV images in AUDO; every other one an Ogg file beside the program."""
    sond, audo = gf.chunk('SOND'), gf.chunk('AUDO')
    if sond is None or audo is None:
        faults.append('the file has no SOND or AUDO chunk')
        return
    records = gf.list_(sond[0], 'SOND', 'SOND')
    entries = gf.list_(audo[0], 'AUDO', 'AUDO')
    if len(records) != SOUND_COUNT:
        faults.append('%d sounds, not %d' % (len(records), SOUND_COUNT))
    for i, r in enumerate(records):
        name = gf.string(gf.u32(r), 'SOND name')
        kind, wave_index = gf.s32(r + 4), gf.s32(r + 32)
        file_name = gf.string(gf.u32(r + 12), 'SOND file')
        if i in WAV_SOUNDS:
            if name != WAV_SOUNDS[i] or kind != 101 or not 0 <= wave_index < len(entries):
                faults.append('sound %d (%s) is not a WAV in the file' % (i, name))
                continue
            at = entries[wave_index]
            n = gf.u32(at)
            try:
                w = wave.open(io.BytesIO(data[at + 4:at + 4 + n]))
                if w.getnframes() == 0 or w.getsampwidth() != 2:
                    faults.append('sound %d: an empty or not 16-bit WAV' % i)
            except wave.Error as e:
                faults.append('sound %d: %s' % (i, e))
        else:
            if kind != 100 or file_name != name + '.ogg':
                faults.append('sound %d (%s) is not an Ogg file beside the program' % (i, name))
            elif audio_dir is not None:
                ogg = os.path.join(audio_dir, file_name)
                with tempfile.TemporaryDirectory() as tmp:
                    out = os.path.join(tmp, 'x.wav')
                    p = subprocess.run(['oggdec', '-Q', '-o', out, ogg], capture_output=True, text=True)
                    if p.returncode != 0:
                        faults.append('%s does not decode: %s' % (file_name, p.stderr.strip()))
                        continue
                    w = wave.open(out)
                    frames = w.readframes(w.getnframes())
                    loud = max(abs(v) for v in struct.unpack('<%dh' % (len(frames) // 2), frames)) if frames else 0
                    if w.getnframes() < w.getframerate() // 20 or loud < 1000:
                        faults.append('%s is silent or empty' % file_name)


def check(path, invented_path, audio_dir=None):
    faults = []
    data = open(path, 'rb').read()
    gf = GameFile(data)
    m = gf.model()
    drafts = set()
    for line in open(invented_path, encoding='utf-8'):
        if line.startswith('layout ') and '(draft' in line:
            drafts.add(line.split()[1].rstrip(':'))

    h = m['header']
    sprites, backgrounds, objects, rooms, tpag = m['sprites'], m['backgrounds'], m['objects'], m['rooms'], m['tpag']
    if (h['windowWidth'], h['windowHeight']) != (480, 272):
        faults.append('window %dx%d, not 480x272' % (h['windowWidth'], h['windowHeight']))

    for i, (name, w, hh, ox, oy) in SPRITES.items():
        s = sprites[i]
        got = (s['name'], s['width'], s['height'], s['xOrigin'] if ox is not None else None,
               s['yOrigin'] if oy is not None else None)
        if got != (name, w, hh, ox, oy):
            faults.append('sprite %d is %s, not %s' % (i, got, (name, w, hh, ox, oy)))
    for i, (name, w, hh) in BACKGROUNDS.items():
        b = backgrounds[i]
        e = tpag[b['texturePageEntry']]
        if (b['name'], e[2], e[3]) != (name, w, hh):
            faults.append('background %d is %s %dx%d, not %s %dx%d' % (i, b['name'], e[2], e[3], name, w, hh))
    for i, b in enumerate(backgrounds):
        if b['preload'] != (0 if i in NOT_PRELOADED_BACKGROUNDS else 1):
            faults.append('background %d (%s) has preload %d' % (i, b['name'], b['preload']))

    # Masks: precise masks follow the picture (every texel set for the afterchat band); the table's box.
    s45 = sprites[45]
    if not s45['precise'] or s45['masks'][0] != '1' * (256 * 16):
        faults.append('sprite 45 must have a precise mask with every texel set')
    s46 = sprites[46]
    box = (s46['bboxLeft'], s46['bboxTop'], s46['bboxRight'], s46['bboxBottom'])
    if box != (22, 11, 41, 20):
        faults.append('Table_Sprite box is %s' % (box,))
    want = ''.join('1' if 22 <= x <= 41 and 11 <= y <= 20 else '0' for y in range(32) for x in range(64))
    if s46['masks'][0] != want:
        faults.append('Table_Sprite mask is not exactly its box')

    # Pages: decode each once.
    pages = {}
    start, _ = gf.chunk('TXTR')

    def page(i):
        if i not in pages:
            at = gf.u32(gf.u32(start + 4 + 4 * i) + 4)
            pages[i] = decode_png(data, at)
        return pages[i]

    def page_size(i):
        at = gf.u32(gf.u32(start + 4 + 4 * i) + 4)
        return struct.unpack_from('>II', data, at + 16)

    def texel(entry, x, y):
        e = tpag[entry]
        _, _, rows = page(e[10])
        r = rows[e[1] + y]
        return tuple(r[(e[0] + x) * 4:(e[0] + x) * 4 + 4])

    users = {}
    for i, e in enumerate(tpag):
        users.setdefault(e[10], []).append(i)
    for i in OWN_PAGE_BACKGROUNDS:
        entry = backgrounds[i]['texturePageEntry']
        e = tpag[entry]
        w, hh = page_size(e[10])
        if (e[0], e[1], e[2], e[3]) != (0, 0, w, hh) or users[e[10]] != [entry]:
            faults.append('background %d (%s) does not fill a page of its own' % (i, backgrounds[i]['name']))
    # Small pictures on shared pages: the texels around them repeat their edge.
    for i, b in enumerate(backgrounds):
        e = tpag[b['texturePageEntry']]
        if i in OWN_PAGE_BACKGROUNDS or (e[2], e[3]) not in ((1, 1), (14, 14)):
            continue
        for x, y in ((-1, 0), (e[2], 0), (0, -1), (0, e[3])):
            inside = texel(b['texturePageEntry'], min(max(x, 0), e[2] - 1), min(max(y, 0), e[3] - 1))
            if texel(b['texturePageEntry'], x, y) != inside:
                faults.append('background %d (%s) bleeds into its neighbours on a shared page' % (i, b['name']))
                break
    for (kind, i), rgba in TEXELS.items():
        entry = backgrounds[i]['texturePageEntry'] if kind == 'bg' else sprites[i]['frames'][0]
        e = tpag[entry]
        for x, y in ((0, 0), (e[2] - 1, e[3] - 1)):
            if texel(entry, x, y) != rgba:
                faults.append('%s %d texel (%d,%d) is %s, not %s' % (kind, i, x, y, texel(entry, x, y), rgba))
    for i, (border, inside) in CHATBOXES.items():
        entry = sprites[i]['frames'][0]
        if texel(entry, 0, 0)[:3] != border or texel(entry, 1, 1)[:3] != border or texel(entry, 240, 18)[:3] != inside:
            faults.append('chat box %d is not %s inside %s' % (i, inside, border))
    # The 8-point font is drawn without antialiasing: every texel of its glyphs is on or off.
    f0 = m['fonts'][0]
    e = tpag[f0['texturePageEntry']]
    for y in range(e[3]):
        for x in range(e[2]):
            a = texel(f0['texturePageEntry'], x, y)[3]
            if a not in (0, 255):
                faults.append('font 0 has a partly covered texel at (%d,%d)' % (x, y))
                break
        else:
            continue
        break
    if [g[0] for g in f0['glyphs']] != list(range(32, 128)):
        faults.append('font 0 does not hold characters 32-127')

    check_sounds(gf, data, audio_dir, faults)

    # Objects: markers stay invisible.
    by_name = {o['name']: i for i, o in enumerate(objects)}
    for name in INVISIBLE:
        if objects[by_name[name]]['visible']:
            faults.append('marker %s is visible' % name)

    # Rooms.
    if len(rooms) != len(ROOMS):
        faults.append('%d rooms, not %d' % (len(rooms), len(ROOMS)))
    highest = 0
    ids = {}
    for r, (name, w, hh, colour) in zip(rooms, ROOMS):
        if (r['name'], r['width'], r['height'], r['colour'] & 0xFFFFFF, r['speed']) != (name, w, hh, colour, 60):
            faults.append('room %s is %s %dx%d colour %d speed %d' % (name, r['name'], r['width'], r['height'],
                                                                     r['colour'], r['speed']))
        for inst in r['instances']:
            highest = max(highest, inst[3])
            if inst[3] in ids:
                faults.append('id %d is placed twice' % inst[3])
            ids[inst[3]] = (name, objects[inst[2]]['name'], inst[0], inst[1])
    if h['lastInstanceId'] < highest:
        faults.append('the header last id %d is below the highest placed id %d' % (h['lastInstanceId'], highest))
    for pid, room, obj, x, y in PINS:
        if ids.get(pid) != (room, obj, x, y):
            faults.append('id %d is %s, not %s' % (pid, ids.get(pid), (room, obj, x, y)))
    room_by_name = {r['name']: r for r in rooms}
    for room, obj, places in PLACES:
        got = sorted((i[0], i[1]) for i in room_by_name[room]['instances'] if objects[i[2]]['name'] == obj)
        if got != sorted(places):
            faults.append('%s in %s stands at %s, not %s' % (obj, room, got, sorted(places)))
    for obj, room in FATAL_TARGETS:
        if not any(objects[i[2]]['name'] == obj for i in room_by_name[room]['instances']):
            faults.append('%s, which an end action needs, is not placed in %s' % (obj, room))
    for room, counts in COUNTS.items():
        if room in drafts:
            continue
        for obj, n in counts.items():
            have = sum(1 for i in room_by_name[room]['instances'] if objects[i[2]]['name'] == obj)
            if have != n:
                faults.append('%s holds %d %s, not %d' % (room, have, obj, n))

    for name, (first, n) in ROOM_IDS.items():
        if name in drafts:
            continue
        got = [i[3] for i in room_by_name[name]['instances']]
        if got != list(range(first, first + n)):
            faults.append('%s: the ids are not %d to %d in list order' % (name, first, first + n - 1))
    for name, (conversion, kinds) in CONVERTED.items():
        if name in drafts:
            continue
        names = [objects[i[2]]['name'] for i in room_by_name[name]['instances']]
        at = names.index(conversion) if conversion in names else -1
        if any(k in kinds for k in names[at + 1:]):
            faults.append('%s: a piece the conversion turns stands after it' % name)
    for r in rooms:
        # Two rooms run the player's creation code before the camera's, so there the player comes first.
        if r['name'] in ('Quillamine_Save_Briarbud', 'Leave_Gloamwood'):
            continue
        names = [objects[i[2]]['name'] for i in r['instances']]
        if 'obj_camera' in names and 'obj_player' in names and names.index('obj_camera') > names.index('obj_player'):
            faults.append('%s: the camera comes after the player' % r['name'])

    # Reachability in complete rooms: from the player's start, every portal's cell (or the cell next to
    # a portal just outside) and every talker is reachable, and the walkable area is fenced (no floor
    # cell at the border of the reachable area opens onto a cell without floor unless a wall stands there).
    for i, o in enumerate(objects):
        spr = o['sprite'] if o['sprite'] >= 0 else -1
        o['size'] = (sprites[spr]['width'], sprites[spr]['height']) if spr >= 0 else None
        p, seen = o['parent'], set()
        o['wall'] = False
        while p >= 0 and p not in seen:
            seen.add(p)
            if objects[p]['name'] in WALL_PARENTS:
                o['wall'] = True
            p = objects[p]['parent']
        if o['name'] in WALL_PARENTS:
            o['wall'] = True
    for r in rooms:
        # Rooms where the player is held for a scene need no fence.
        if r['name'] in drafts or r['name'] in ('Credits', 'Ombrisa_Chat', 'Leave_Gloamwood'):
            continue
        insts = r['instances']
        players = [i for i in insts if objects[i[2]]['name'] == 'obj_player']
        if not players:
            faults.append('%s has no player' % r['name'])
            continue
        px, py = STARTS.get(r['name'], players[0][:2])
        start = (px // 32, py // 32)
        seen, floor, solid, cols, rows = reachable(r, objects, insts, start)
        if start not in floor:
            faults.append('%s: the player starts off the floor' % r['name'])
            continue
        exits = set()
        for inst in insts:
            o = objects[inst[2]]
            if o['name'] == 'Portal' and o['size']:
                pw, ph = int(o['size'][0] * inst[5]), int(o['size'][1] * inst[6])
                for cy in range(inst[1] // 32, (inst[1] + ph - 1) // 32 + 1):
                    for cx in range(inst[0] // 32, (inst[0] + pw - 1) // 32 + 1):
                        exits.add((cx, cy))
        pit = set()
        if r['name'] in PITS:
            x0, y0, x1, y1 = PITS[r['name']]
            pit = {(cx, cy) for cy in range(y0 // 32, y1 // 32) for cx in range(x0 // 32, x1 // 32)}
            edge = {(c[0] + d[0], c[1] + d[1]) for c in pit for d in ((1, 0), (-1, 0), (0, 1), (0, -1))} - pit
            if pit & floor or not edge & seen:
                faults.append('%s: the pit at (%d,%d) has floor in it or no floor the player reaches beside it'
                              % (r['name'], x0, y0))
        for c in sorted(seen):
            for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (c[0] + d[0], c[1] + d[1])
                if n in floor or n in solid or n in exits or n in pit or (min(c, n), max(c, n)) in blocked_edges(r, objects, insts):
                    continue
                faults.append('%s: the walkable area opens at cell %s towards %s without a wall' % (r['name'], c, n))
                break
        # The log rolls along y 2176 from x 448 to 708: its whole lane (x 448-963) is floor, free of
        # blocks and crossed by no wall.
        if r['name'] == 'Gloamwood_Forest_Post_Ombrisa':
            lane = [(cx, 2176 // 32) for cx in range(448 // 32, 964 // 32)]
            edges = blocked_edges(r, objects, insts)
            if any(c not in floor for c in lane) or any((a, b) in edges for a, b in zip(lane, lane[1:])):
                faults.append('%s: the log lane at y 2176 is not clear' % r['name'])
        # The exits and the people count as reachable once the scenes have removed their walls.
        seen, _, _, _, _ = reachable(r, objects, insts, start, REMOVED_BY_SCENES)
        for room, x, y in ARRIVALS:
            if room == r['name'] and (x // 32, y // 32) not in seen:
                faults.append('%s: the arrival point (%d,%d) is not on floor the player can reach' % (room, x, y))
        for inst in insts:
            o = objects[inst[2]]
            if o['name'] in ON_REACHABLE_FLOOR and o['size']:
                cells = {(cx, cy) for cy in range(inst[1] // 32, (inst[1] + o['size'][1] - 1) // 32 + 1)
                         for cx in range(inst[0] // 32, (inst[0] + o['size'][0] - 1) // 32 + 1)}
                if not cells & seen:
                    faults.append('%s: %s at (%d,%d) is not on reachable floor' % (r['name'], o['name'], inst[0], inst[1]))
        portal_cells = {(inst[0] // 32, inst[1] // 32) for inst in insts if objects[inst[2]]['name'] == 'Portal'}
        for marker in SPANNING_MARKERS.get(r['name'], []):
            row = [i for i in insts if objects[i[2]]['name'] == marker]
            cut = [i for i in insts if objects[i[2]]['name'] in FLOOR_OBJECTS]
            # A 64-square block over each marker stands in for a wall across the way.
            blocks = [[i[0], i[1], by_name['Evil_Rock_Object'], -1] + list(i[4:]) for i in row]
            around, _, _, _, _ = reachable(r, objects, cut + blocks + [i for i in insts if objects[i[2]]['wall']], start,
                                           REMOVED_BY_SCENES)
            for c in portal_cells:
                near = {c, (c[0] - 1, c[1]), (c[0] + 1, c[1]), (c[0], c[1] - 1), (c[0], c[1] + 1)}
                if near & around:
                    faults.append('%s: the way to the portal at %s passes the %s row' % (r['name'], c, marker))
                    break
        # Whoever the player talks to stands on or next to a cell the player can reach.
        for inst in insts:
            o = objects[inst[2]]
            if o['parent'] < 0 or objects[o['parent']]['name'] not in ('Talker_NPC_Parent', 'Talker_NPC_Event1_Parent'):
                continue
            cell = (inst[0] // 32, inst[1] // 32)
            near = {cell, (cell[0] - 1, cell[1]), (cell[0] + 1, cell[1]), (cell[0], cell[1] - 1), (cell[0], cell[1] + 1)}
            if not near & seen:
                faults.append('%s: %s at (%d,%d) cannot be reached' % (r['name'], o['name'], inst[0], inst[1]))
        for inst in insts:
            name = objects[inst[2]]['name']
            if name != 'Portal':
                continue
            cell = (inst[0] // 32, inst[1] // 32)
            near = {cell, (cell[0] - 1, cell[1]), (cell[0] + 1, cell[1]), (cell[0], cell[1] - 1), (cell[0], cell[1] + 1)}
            if not near & seen:
                faults.append('%s: the portal at (%d,%d) cannot be reached' % (r['name'], inst[0], inst[1]))
    return faults


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    faults = check(argv[0], argv[1], argv[2] if len(argv) == 3 else None)
    for f in faults:
        print(f)
    print('%d faults' % len(faults))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
