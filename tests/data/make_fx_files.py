#!/usr/bin/env python3
"""Writes the expected program (FXP) and bank (FXB) files of the test plug-ins, byte for byte
from the file layouts, into the folder given as the first argument. Every integer and float is
big-endian. With --fuzz-seeds the folder receives the seed inputs of the fxp_reader fuzz target
instead (files of its fake plug-in 'TVFZ', 4 parameters, 2 programs)."""
import struct
import sys
from pathlib import Path

VERSION = 1234
THIRTY = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"


def four(text):
    return struct.unpack(">i", text.encode("ascii"))[0]


def name_field(name):
    # At most 26 characters, the rest of the 28 bytes zero.
    return name.encode("latin-1")[:26].ljust(28, b"\0")


def start(byte_size, fx_magic, fx_id, count):
    return (b"CcnK" + struct.pack(">i", byte_size) + fx_magic.encode("ascii")
            + struct.pack(">iiii", 1, fx_id, VERSION, count))


def program(fx_id, name, values):
    body = struct.pack(">%df" % len(values), *values)
    return start(48 + 4 * len(values), "FxCk", fx_id, len(values)) + name_field(name) + body


def chunk_program(fx_id, num_params, name, chunk):
    return (start(52 + len(chunk), "FPCh", fx_id, num_params) + name_field(name)
            + struct.pack(">i", len(chunk)) + chunk)


def bank(fx_id, programs):
    body = b"".join(program(fx_id, name, values) for name, values in programs)
    return start(148 + len(body), "FxBk", fx_id, len(programs)) + bytes(128) + body


def chunk_bank(fx_id, num_programs, chunk):
    return (start(152 + len(chunk), "FBCh", fx_id, num_programs) + bytes(128)
            + struct.pack(">i", len(chunk)) + chunk)


def pattern(size, program_index):
    # The chunk test plug-in's program k: byte i is (7 i + 3 + k) mod 256.
    return bytes((7 * i + 3 + program_index) & 0xFF for i in range(size))


def bank_values(k, count):
    return [(k * count + i + 1) / 16 for i in range(count)]


def golden():
    return {
        # 3 parameters, a name of 30 characters.
        "params3.fxp": program(four("TVF3"), THIRTY, [0.125, 0.5, 0.75]),
        # A program chunk of 1000 bytes, 2 parameters.
        "chunk1000.fxp": chunk_program(four("TVFC"), 2, "Chunky", pattern(1000, 0)),
        # 2 programs of 4 parameters.
        "bank2x4.fxb": bank(four("TVFB"), [("Prog 1", bank_values(0, 4)),
                                           ("Prog 2", bank_values(1, 4))]),
        # The bank chunk: 4 programs of 1000 bytes.
        "chunkbank.fxb": chunk_bank(four("TVFC"), 4,
                                    b"".join(pattern(1000, k) for k in range(4))),
    }


def fuzz_seeds():
    fx_id = four("TVFZ")
    full = bank(fx_id, [("One", [0.1, 0.2, 0.3, 0.4]), ("Two", [0.5, 0.6, 0.7, 0.8])])
    return {
        "program": program(fx_id, "Seed", [0.1, 0.2, 0.3, 0.4]),
        "program_many": start(48 + 8, "FxCk", fx_id, 100000) + name_field("Many")
        + struct.pack(">2f", 0.5, 0.25),
        "program_chunk": chunk_program(fx_id, 4, "Chunk", pattern(40, 0)),
        "bank": full,
        "bank_cut": full[:200],
        "bank_many": start(148, "FxBk", fx_id, 7) + bytes(128) + full[156:],
        "bank_chunk": chunk_bank(fx_id, 2, pattern(64, 1)),
        "other_id": program(four("ABCD"), "Other", [0.5]),
    }


def main():
    args = sys.argv[1:]
    seeds = "--fuzz-seeds" in args
    folders = [a for a in args if not a.startswith("--")]
    if len(folders) != 1:
        sys.exit("usage: make_fx_files.py [--fuzz-seeds] FOLDER")
    out = Path(folders[0])
    out.mkdir(parents=True, exist_ok=True)
    for name, data in (fuzz_seeds() if seeds else golden()).items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
