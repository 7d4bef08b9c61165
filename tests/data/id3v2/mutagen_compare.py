# Checks a tag Vireo rewrote against the file's tag before:
# mutagen_compare.py BEFORE AFTER EXPECTED_JSON VERSION
# EXPECTED_JSON gives the texts of the frames the save named; every other
# frame of BEFORE must be in AFTER with the same content, its encoding
# included, and AFTER must be an ID3v2.VERSION tag. Prints OK or the
# differences.
import json
import sys

from mutagen.id3 import ID3

before = ID3(sys.argv[1], translate=False)
after = ID3(sys.argv[2], translate=False)
expected = json.loads(sys.argv[3])
version = int(sys.argv[4])
problems = []
if after.version[:2] != (2, version):
    problems.append("version %r" % (after.version,))


def content(frame):
    out = {}
    for spec in frame._framespec + getattr(frame, "_optionalspec", []):
        name = spec.name
        if not hasattr(frame, name):
            continue
        value = getattr(frame, name)
        if isinstance(value, list):
            value = "/".join(str(v) for v in value)
        out[name] = value if isinstance(value, (bytes, int)) else str(value)
    return out


for key, frame in before.items():
    if key in expected:
        continue
    if key not in after:
        problems.append("missing %s" % key)
    elif content(after[key]) != content(frame):
        problems.append("%s: %r != %r" % (key, content(after[key]), content(frame)))
for key in after.keys():
    if key not in before and key not in expected:
        problems.append("new %s" % key)

for key, text in expected.items():
    if key not in after:
        problems.append("missing own %s" % key)
        continue
    f = after[key]
    got = str(f.url) if key.startswith("WXXX") else "/".join(str(v) for v in f.text)
    if got != text:
        problems.append("%s: %r != %r" % (key, got, text))

print("OK" if not problems else "\n".join(problems))
