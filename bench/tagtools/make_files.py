#!/usr/bin/python3
"""Makes N small MP3 files in one folder for the tag tools bench: silent
MPEG-1 Layer III frames behind an ID3v2.3 tag (artist, album, title, track;
Japanese and Western names) and an ID3v1 tag, named 00000.mp3, 00001.mp3 ...
usage: make_files.py FOLDER N"""
import os
import struct
import sys

folder, count = sys.argv[1], int(sys.argv[2])
frame = b"\xff\xfb\x90\x64" + b"\x00" * 413
audio = frame * 8
artists = ["宇多田ヒカル", "Sigur Rós", "椎名林檎", "Motörhead", "スピッツ", "The Beatles", "中島みゆき", "Blur"]


def text_frame(fid, text):
    body = b"\x01\xff\xfe" + text.encode("utf-16-le")
    return fid.encode() + struct.pack(">I", len(body)) + b"\x00\x00" + body


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


os.makedirs(folder, exist_ok=True)
for i in range(count):
    artist = artists[i // 10 % len(artists)]
    album = "Album %d" % (i // 10)
    title = "Song %d: take?" % i
    frames = (text_frame("TIT2", title) + text_frame("TPE1", artist) +
              text_frame("TALB", album) + text_frame("TRCK", str(i % 10 + 1)))
    body = frames + b"\x00" * 512
    tag = b"ID3\x03\x00\x00" + syncsafe(len(body)) + body
    v1 = bytearray(128)
    v1[0:3] = b"TAG"
    v1[3:3 + len(title)] = title.encode("ascii")
    v1[126] = i % 10 + 1
    v1[127] = 17
    with open(os.path.join(folder, "%05d.mp3" % i), "wb") as f:
        f.write(tag + audio + bytes(v1))
