#!/usr/bin/env python3
"""Makes N MP3 files of SECONDS each for the ReplayGain bench: a few sources
(noise with a beat, a sweep, chords) written once as WAV, then encoded by lame
at varied bit rates and levels. Existing files are kept.
usage: make_files.py FOLDER N SECONDS"""
import math, os, random, struct, subprocess, sys, wave

folder, count, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
os.makedirs(folder, exist_ok=True)
rate = 44100
frames = int(rate * seconds)


def write(name, fn):
    path = os.path.join(folder, name)
    if os.path.exists(path):
        return path
    out = bytearray()
    for i in range(frames):
        l, r = fn(i / rate)
        out += struct.pack('<hh', max(-32767, min(32767, int(l * 32767))), max(-32767, min(32767, int(r * 32767))))
    with wave.open(path, 'wb') as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(out))
    return path


rnd = random.Random(7)
sources = [
    write('src-noise.wav', lambda t: ((rnd.random() - 0.5) * (0.6 if (t * 2) % 1 < 0.3 else 0.2),
                                      (rnd.random() - 0.5) * (0.6 if (t * 2) % 1 < 0.3 else 0.2))),
    write('src-sweep.wav', lambda t: (0.4 * math.sin(2 * math.pi * (100 + 400 * t) * t),
                                      0.4 * math.sin(2 * math.pi * (100 + 400 * t) * t + 0.5))),
    write('src-chord.wav', lambda t: (0.2 * (math.sin(2 * math.pi * 220 * t) + math.sin(2 * math.pi * 277 * t)
                                             + math.sin(2 * math.pi * 330 * t)) * (0.5 + 0.5 * math.sin(t)),
                                      0.2 * (math.sin(2 * math.pi * 220 * t) + math.sin(2 * math.pi * 330 * t)))),
]
bitrates = [128, 160, 192, 256, 320]
for n in range(count):
    mp3 = os.path.join(folder, 'track%03d.mp3' % n)
    if os.path.exists(mp3):
        continue
    scale = 0.3 + 0.7 * ((n * 37) % 100) / 100.0
    subprocess.run(['lame', '--quiet', '-b', str(bitrates[n % len(bitrates)]), '--scale', '%.2f' % scale,
                    sources[n % len(sources)], mp3], check=True)
