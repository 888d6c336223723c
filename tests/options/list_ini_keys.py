# Lists every key of an INI file as "section|key=value", one a line, in file order, read with
# Python's own INI reader (no interpolation, duplicates allowed, letter case of keys kept).
import configparser
import sys

parser = configparser.ConfigParser(interpolation=None, strict=False, delimiters=("=",))
parser.optionxform = str
with open(sys.argv[1], encoding="utf-8") as f:
    parser.read_file(f)
for section in parser.sections():
    for key, value in parser.items(section, raw=True):
        print(f"{section}|{key}={value}")
