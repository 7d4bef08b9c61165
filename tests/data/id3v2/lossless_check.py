# Checks saves of the lossless-save matrix: lossless_check.py CASES_JSON
# CASES_JSON: a list of {"before", "after", "version", "named": [frame ids the
# save named], "expect": {mutagen key: text}, "v1named": [ID3v1 fields]}.
# For each case: the tag of AFTER has the version asked; every frame of
# BEFORE the save did not name is in AFTER with the same identifier, flags
# and bytes (a 2.2 frame in its 2.3 form); of a named identifier at most one
# frame differs; mutagen reads the expected texts; the bytes between the
# ID3v2 tag and the ID3v1 block (audio, APEv2) are unchanged; the ID3v1 block
# differs only in the named fields. Prints a JSON list of problem lists.
import json
import struct
import sys

from mutagen.id3 import ID3, ID3NoHeaderError

V22 = {b"TT2": b"TIT2", b"TP1": b"TPE1", b"TAL": b"TALB", b"TYE": b"TYER", b"COM": b"COMM",
       b"PIC": b"APIC", b"CNT": b"PCNT", b"TRK": b"TRCK", b"TCO": b"TCON"}
V1_FIELDS = {"title": (3, 33), "artist": (33, 63), "album": (63, 93), "year": (93, 97),
             "comment": (97, 125), "track": (125, 127), "genre": (127, 128)}


def syncsafe(b):
    n = 0
    for c in b:
        n = (n << 7) | (c & 0x7F)
    return n


def deunsync(data):
    return data.replace(b"\xff\x00", b"\xff")


def tag_of(data):
    """(version, flags, frames, tag length) of the ID3v2 tag at the start."""
    if data[:3] != b"ID3":
        return None, 0, [], 0
    version, flags = data[3], data[5]
    size = syncsafe(data[6:10])
    length = 10 + size + (10 if version == 4 and flags & 0x10 else 0)
    body = data[10:10 + size]
    if flags & 0x80 and version < 4:
        body = deunsync(body)
    pos = 0
    if flags & 0x40 and version == 3:
        pos = struct.unpack(">I", body[:4])[0] + 4
    elif flags & 0x40 and version == 4:
        pos = syncsafe(body[:4])
    frames = []
    head = 6 if version == 2 else 10
    while pos + head <= len(body):
        fid = body[pos:pos + (3 if version == 2 else 4)]
        if not fid.strip(b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == b"" or fid[:1] == b"\x00":
            break
        if version == 2:
            n = struct.unpack(">I", b"\x00" + body[pos + 3:pos + 6])[0]
            fl = b"\x00\x00"
        elif version == 3:
            n = struct.unpack(">I", body[pos + 4:pos + 8])[0]
            fl = body[pos + 8:pos + 10]
        else:
            n = syncsafe(body[pos + 4:pos + 8])
            fl = body[pos + 8:pos + 10]
        frames.append((fid, fl, body[pos + head:pos + head + n]))
        pos += head + n
    return version, flags, frames, length


def as23(frames):
    out = []
    for fid, fl, body in frames:
        if fid not in V22:
            continue  # no 2.3 form: the save names it
        if fid == b"PIC":
            fmt = body[1:4].upper()
            mime = {b"PNG": b"image/png", b"JPG": b"image/jpeg"}.get(fmt, b"image/" + fmt.lower())
            body = body[:1] + mime + b"\x00" + body[4:]
        out.append((V22[fid], b"\x00\x00", body))
    return out


def check(case):
    problems = []
    before = open(case["before"], "rb").read()
    after = open(case["after"], "rb").read()
    bv, _, bframes, blen = tag_of(before)
    av, _, aframes, alen = tag_of(after)
    if case.get("version") is None:
        if av is not None:
            problems.append("an ID3v2 tag appeared")
    elif av != case["version"]:
        problems.append("version %r, not %r" % (av, case["version"]))
    if bv == 2:
        bframes = as23(bframes)
    named = [n.encode() for n in case["named"]]
    rest = list(aframes)
    changed = {}
    for f in bframes:
        if f in rest:
            rest.remove(f)
        elif f[0] in named:
            changed[f[0]] = changed.get(f[0], 0) + 1
        else:
            problems.append("frame %s lost or changed" % f[0].decode("latin-1"))
    for fid, n in changed.items():
        if n > 1:
            problems.append("%d frames %s changed" % (n, fid.decode("latin-1")))
    for f in rest:
        if f[0] not in named:
            problems.append("new frame %s" % f[0].decode("latin-1"))
    # Audio and APEv2 between the tags.
    btail = 128 if before[-128:-125] == b"TAG" else 0
    atail = 128 if after[-128:-125] == b"TAG" else 0
    if before[blen:len(before) - btail] != after[alen:len(after) - atail]:
        problems.append("the bytes between the tags changed")
    v1named = case.get("v1named", [])
    if btail and atail:
        b1, a1 = bytearray(before[-128:]), bytearray(after[-128:])
        for name in v1named:
            lo, hi = V1_FIELDS[name]
            b1[lo:hi] = a1[lo:hi]
        if b1 != a1:
            problems.append("ID3v1 bytes the save did not name changed")
    elif btail != atail:
        problems.append("ID3v1 tag appeared or vanished")
    if case.get("expect"):
        try:
            t = ID3(case["after"], translate=False)
            for key, text in case["expect"].items():
                if key not in t:
                    problems.append("mutagen finds no %s" % key)
                    continue
                got = "/".join(str(v) for v in t[key].text)
                if got != text:
                    problems.append("%s reads %r, not %r" % (key, got, text))
        except ID3NoHeaderError:
            problems.append("mutagen finds no tag")
    for key, text in case.get("expectV1", {}).items():
        lo, hi = V1_FIELDS[key]
        got = after[-128:][lo:hi].split(b"\x00")[0]
        if got != text.encode("latin-1"):
            problems.append("ID3v1 %s is %r" % (key, got))
    return problems


print(json.dumps([check(c) for c in json.load(open(sys.argv[1]))]))
