# Makes the files of the lossless-save matrix: lossless_fixtures.py FOLDER
# Every kind of tag a collection holds, tagged with mutagen where mutagen can
# write it and built byte by byte where it cannot (ID3v2.2, a 2.4 footer,
# unsynchronisation, an extended header). Prints the names made, one a line.
import os
import struct
import sys

from mutagen.apev2 import APEv2
from mutagen.id3 import (ID3, APIC, COMM, GEOB, PCNT, POPM, PRIV, TALB, TCOM, TCON, TDOR, TDRC, TIPL,
                         TIT1, TIT2, TMCL, TOPE, TPE1, TPE2, TRCK, TXXX, TYER, UFID, USLT, WXXX)

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
FRAME = b"\xff\xfb\x90\x44" + b"\x00" * 413
AUDIO = FRAME * 8


def v1_block(title=b"Old title", artist=b"Old artist", album=b"Old album", year=b"1999",
             comment=b"c", track=3, genre=17):
    def f(b, n):
        return b[:n] + b"\x00" * (n - len(b[:n]))
    block = b"TAG" + f(title, 30) + f(artist, 30) + f(album, 30) + f(year, 4)
    block += f(comment, 28) + b"\x00" + bytes([track]) + bytes([genre])
    return block


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def rich(enc, western=False, japanese=False):
    """A tag of many frames, every one something a save must keep."""
    t = ID3()
    title = "Águas de Março" if western else ("夏の歌" if japanese else "Summer")
    artist = "Mötley Crüe" if western else ("宇多田ヒカル" if japanese else "Band")
    t.add(TIT2(encoding=enc, text=title))
    t.add(TPE1(encoding=enc, text=artist))
    t.add(TALB(encoding=enc, text="Álbum" if western else "Album"))
    t.add(TRCK(encoding=enc, text="3/12"))
    t.add(TCON(encoding=enc, text="(17)(6)"))
    t.add(TCOM(encoding=enc, text="  spaced composer  "))
    t.add(COMM(encoding=enc, lang="jpn", desc="", text="the comment"))
    t.add(COMM(encoding=enc, lang="eng", desc="iTunNORM", text=" 00000123 00000456"))
    t.add(COMM(encoding=enc, lang="eng", desc="note", text="another"))
    t.add(WXXX(encoding=enc, desc="home", url="http://example.org/"))
    t.add(APIC(encoding=enc, mime="image/png", type=4, desc="back", data=b"\x89PNG back" * 20))
    t.add(TPE2(encoding=enc, text="Album Artist"))
    t.add(USLT(encoding=enc, lang="jpn", desc="", text="lyrics"))
    t.add(TXXX(encoding=enc, desc="mood", text="calm"))
    t.add(POPM(email="a@example.org", rating=200, count=5))
    t.add(UFID(owner="http://musicbrainz.org", data=b"0123-4567"))
    t.add(PRIV(owner="WM/MediaClassPrimaryID", data=b"\x01\x02\x03\xff\x00"))
    t.add(GEOB(encoding=enc, mime="text/plain", filename="a.txt", desc="d", data=b"geob"))
    t.add(PCNT(count=7))
    t.add(TIT1(encoding=enc, text="Group"))
    t.add(TOPE(encoding=enc, text="Original"))
    return t


def save(name, tag, version, padding=None, v1=None, ape=False):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(AUDIO)
    if tag is not None:
        if padding is None:
            tag.save(path, v2_version=version, v1=0)
        else:
            tag.save(path, v2_version=version, v1=0, padding=lambda info: padding)
    if ape:
        a = APEv2()
        a["Title"] = "ape title"
        a.save(path)
    if v1 is not None:
        with open(path, "ab") as f:
            f.write(v1)
    print(name)
    return path


def rewrite_tag(path, fn):
    """Replaces the ID3v2 tag at the start of path by fn(header, body)."""
    data = open(path, "rb").read()
    size = 0
    for b in data[6:10]:
        size = (size << 7) | b
    header, body, rest = data[:10], data[10:10 + size], data[10 + size:]
    new = fn(header, body)
    with open(path, "wb") as f:
        f.write(new + rest)


# Versions and encodings.
save("v23_latin1.mp3", rich(0), 3)
save("v23_utf16.mp3", rich(1, japanese=True), 3)
save("v24_latin1_western.mp3", rich(0, western=True), 4)
save("v24_utf16.mp3", rich(1, japanese=True), 4)
save("v24_utf16be.mp3", rich(2, japanese=True), 4)
save("v24_utf8.mp3", rich(3, western=True), 4)
save("v23_utf16_western.mp3", rich(1, western=True), 3)

# 2.4 frames that 2.3 has no form for; multiple values; a full date.
t = rich(3)
t.add(TDRC(encoding=3, text="2004-05-01T10:20"))
t.add(TDOR(encoding=3, text="1999-01-02"))
t.add(TMCL(encoding=3, people=[["piano", "P"]]))
t.add(TIPL(encoding=3, people=[["producer", "Q"]]))
t["TPE1"] = TPE1(encoding=3, text=["First", "Second"])
save("v24_dates_people_values.mp3", t, 4)

# Latin-1 frames holding other encodings, as taggers elsewhere write them.
t = ID3()
t.add(TIT2(encoding=0, text="夏の歌".encode("cp932").decode("latin-1")))
t.add(TPE1(encoding=0, text="夏の歌".encode("utf-8").decode("latin-1")))
t.add(TALB(encoding=0, text="Björk"))
t.add(TYER(encoding=0, text="2001"))
save("v23_legacy_bytes.mp3", t, 3)

# Odd texts no rewrite may normalise.
t = ID3()
t.add(TIT2(encoding=0, text="  spaced  "))
t.add(TRCK(encoding=0, text="A1"))
t.add(TCON(encoding=0, text="(17)(6)"))
t.add(COMM(encoding=0, lang="eng", desc="iTunSMPB", text=" 00000000 00000210"))
t.add(APIC(encoding=0, mime="image/jpeg", type=4, desc="", data=b"\xff\xd8\xff back" * 10))
save("v23_odd_texts.mp3", t, 3)

# Tags and ID3v1 together, alone, with APEv2.
save("v23_with_v1.mp3", rich(1), 3, v1=v1_block(title=b"A thirty byte title, exactly.."))
save("v1_only.mp3", None, 3, v1=v1_block(title=b"D\xe9j\xe0 Vu"))
save("v23_ape_v1.mp3", rich(0), 3, v1=v1_block(), ape=True)

# Padding: none, and large.
save("v23_no_padding.mp3", rich(0), 3, padding=0)
save("v24_large_padding.mp3", rich(1), 4, padding=65536)


# ID3v2.2, built by hand (mutagen writes 2.3 and 2.4 only).
def frame22(fid, body):
    return fid + struct.pack(">I", len(body))[1:] + body


body = (frame22(b"TT2", b"\x00v22 title") + frame22(b"TP1", b"\x01\xff\xfeA\x00B\x00")
        + frame22(b"TAL", b"\x00v22 album") + frame22(b"TYE", b"\x002000")
        + frame22(b"COM", b"\x00eng\x00v22 comment") + frame22(b"PIC", b"\x00PNG\x03\x00png!")
        + frame22(b"CNT", b"\x00\x00\x00\x07") + frame22(b"CRM", b"owner\x00explanation\x00data"))
body += b"\x00" * 64
path = os.path.join(folder, "v22.mp3")
with open(path, "wb") as f:
    f.write(b"ID3\x02\x00\x00" + syncsafe(len(body)) + body + AUDIO)
print("v22.mp3")

# A 2.4 tag with a footer (and so no padding).
path = save("v24_footer.mp3", rich(3), 4, padding=0)
rewrite_tag(path, lambda h, b: h[:5] + bytes([h[5] | 0x10]) + h[6:] + b + b"3DI" + h[3:5] + bytes([h[5] | 0x10]) + h[6:])


# An unsynchronised 2.3 tag.
def unsync(data):
    out = bytearray()
    for i, c in enumerate(data):
        out.append(c)
        if c == 0xFF and (i + 1 == len(data) or data[i + 1] >= 0xE0 or data[i + 1] == 0):
            out.append(0)
    return bytes(out)


path = save("v23_unsync.mp3", rich(1), 3, padding=200)
rewrite_tag(path, lambda h, b: h[:5] + bytes([h[5] | 0x80]) + syncsafe(len(unsync(b))) + unsync(b))

# A 2.3 tag with an extended header that states its padding.
path = save("v23_extended.mp3", rich(0), 3, padding=300)


def with_extended(h, b):
    frames = b.rstrip(b"\x00")
    padding = len(b) - len(frames)
    ext = struct.pack(">IHI", 6, 0, padding)
    return h[:5] + bytes([h[5] | 0x40]) + syncsafe(len(ext) + len(b)) + ext + b


rewrite_tag(path, with_extended)
