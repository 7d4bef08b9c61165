# Tags a file for the identity and damaged-tag cases of the save matrix:
# identity_fixture.py MODE PATH
#   plain:   an ID3v2.3 tag without padding (so nearly every save grows it)
#            holding frames no command names, and an ID3v1 tag;
#   garbled: the same, with a title of Japanese read as Latin-1 (for textfix);
#   damaged: an ID3v2.3 tag whose header states more bytes than the file
#            has, in front of the audio, and an ID3v1 tag.
# The file's audio is what PATH holds. Prints nothing.
import struct
import sys

from mutagen.id3 import ID3, COMM, PRIV, TALB, TIT2, TPE1, TRCK, TXXX, TYER, UFID

mode, path = sys.argv[1], sys.argv[2]


def v1_block():
    def f(b, n):
        return b[:n] + b"\x00" * (n - len(b[:n]))
    return (b"TAG" + f(b"old title", 30) + f(b"Old Artist", 30) + f(b"Old Album", 30) + b"1999"
            + f(b"c", 28) + b"\x00\x01" + bytes([17]))


if mode in ("plain", "garbled"):
    t = ID3()
    title = "夜空の向こう".encode("cp932").decode("latin-1") if mode == "garbled" else "old title"
    t.add(TIT2(encoding=0, text=title))
    t.add(TPE1(encoding=1, text="Old Artist"))
    t.add(TALB(encoding=1, text="Old Album"))
    t.add(TYER(encoding=0, text="1999"))
    t.add(TRCK(encoding=0, text="1/9"))
    t.add(COMM(encoding=1, lang="eng", desc="", text="a comment"))
    t.add(TXXX(encoding=3, desc="origin", text="cd"))
    t.add(PRIV(owner="vireo.test", data=b"\x00\x01private\xff"))
    t.add(UFID(owner="http://example.org", data=b"id-123"))
    t.save(path, v2_version=3, v1=0, padding=lambda info: 0)
    with open(path, "ab") as f:
        f.write(v1_block())
elif mode == "damaged":
    def frame(fid, body):
        return fid + struct.pack(">I", len(body)) + b"\x00\x00" + body
    frames = (frame(b"TIT2", b"\x00Damaged title") + frame(b"TPE1", b"\x00Some Artist")
              + frame(b"COMM", b"\x00eng\x00kept comment") + frame(b"PRIV", b"vireo.test\x00\x01\x02")
              + frame(b"TXXX", b"\x00origin\x00cd"))
    body = frames + b"\x00" * 64
    with open(path, "rb") as f:
        audio = f.read()
    whole = 10 + len(body) + len(audio) + 128
    stated = whole + 50000  # the tag says it runs on past the end
    size = stated - 10
    header = b"ID3\x03\x00\x00" + bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
    with open(path, "wb") as f:
        f.write(header + body + audio + v1_block())
else:
    sys.exit("unknown mode " + mode)
